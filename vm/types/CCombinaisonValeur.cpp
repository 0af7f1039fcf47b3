// Combination values built from dynamic values and texts, their text, and
// their assignment to a variable of a declared combination type.
#include <algorithm>
#include <cwchar>
#include <vector>

#include "util/any/CAny.h"
#include "util/any/CAnyOperateurs.h"
#include "util/errors/CXError.h"
#include "util/strings/CTString.h"
#include "util/strings/CXYString.h"
#include "vm/Source/CConversionInvalide.h"
#include "vm/Source/VMstack.h"
#include "vm/classes/CManagerTypeExterne.h"
#include "vm/module/ErrorDef0.h"
#include "vm/types/CCombinaisonExec.h"
#include "vm/types/CObjetCombinaison.h"

namespace vj {

extern const _stMyModuleInfo gstMyModuleInfo0;

namespace {

// Type code that marks a stack slot or a dynamic value as holding a combination; the assignment
// below tests it before it casts the slot's pointer.
constexpr u16 kTYPE_COMBINAISON = 136;
constexpr u16 kTYPE_ENTIER = 8;
constexpr int kLIEU_AFFECTATION = 110;
// Either character cuts the text, so "A+B,C" gives the pieces A, B and C; an option whose name
// holds one of them cannot be named in a text.
constexpr wchar_t kSEPARATEURS[] = L"+,";

// The integer and text tests are asked twice in pclDepuisValeur, once to extract the value and
// once per option. Both places must agree, or an option would be compared with bits or a text that
// were not filled.
bool bTypeEntier(u16 w) { return (w >= 2 && w <= 9) || w == 14; }
bool bTypeTexte(u16 w) { return w == 16 || w == 19; }

// Hands each piece of a text to the options of a combination: the first
// option that has the piece's name joins the value (with the exclusion
// check); a piece that names none is skipped or reported by the options.
class CConstruitCombinaison final : public CXYString<wchar_t>::IVisiteurExtraitChaine {
 public:
  // Keeps references to the type and to the value being built, so both must outlive the walk; the
  // object is meant for the stack of one conversion.
  CConstruitCombinaison(const CCombinaisonExecCommun& clType, CObjetCombinaison& clValeur, unsigned int nOptions,
                        CXError* pclErreur)
      : m_clType(clType), m_clValeur(clValeur), m_nOptions(nOptions), m_pclErreur(pclErreur) {}

  int vnVisite(int, const wchar_t* pDebut, int nLg) override {
    // The piece is given by its start and length and is not zero-terminated there, since the
    // separator follows it; the copy gives the lookup a closed string. The 0 lets inherited
    // options match as well as declared ones.
    const CTString clPiece(pDebut, nLg);
    if (COptionCombinaisonExec* p = m_clType.pclGetOption(clPiece.pszGet(), 0)) {
      // An exclusion met while adding ends the walk at once, and the caller then gives back null
      // instead of a partly built value.
      return m_clValeur.bAjouteOption(p, &m_clType, m_pclErreur) ? kVISITE_CONTINUE : kVISITE_ERREUR;
    }
    if ((m_nOptions & CCombinaisonExecCommun::kOPT_IGNORE_INCONNU) != 0) return kVISITE_CONTINUE;
    // Without an error object the unknown name still fails the conversion; just the report is left
    // out.
    if (m_pclErreur != nullptr) {
      m_pclErreur->SetUserError(&gstMyModuleInfo0, ERR_VM_OPTION_COMBINAISON, clPiece.pszGet(), m_clType.vpszGetNom());
    }
    return kVISITE_ERREUR;
  }

 private:
  const CCombinaisonExecCommun& m_clType;
  CObjetCombinaison& m_clValeur;
  unsigned int m_nOptions;
  CXError* m_pclErreur;
};

}  // namespace

// Extracts the value once according to its type, then tests it against the associated value of
// each option in table order, direct options before composite ones. The options taken are joined
// through bAjouteOption, which gets this type for the exclusion check.
CObjetCombinaison* CCombinaisonExecCommun::pclDepuisValeur(const CAny& clValeur, CXError* pclErreur) const {
  const u16 w = clValeur.nGetTypeCode();
  // Which options a value takes: an integer by the bits of the associated
  // values, a text by the texts that contain it, anything else the first
  // option whose associated value equals it.
  unsigned long long nBits = 0;
  CXYString<wchar_t> clTexte;
  if (bTypeEntier(w)) {
    // The conversions used here succeed with codes below 100. Zero leaves early, since no mask can
    // share a bit with it.
    if (clValeur.nGetBitField_64(nBits) >= 100 || nBits == 0) return nullptr;
  } else if (bTypeTexte(w)) {
    // An empty text has to leave here: wcsstr finds the empty string in every text, so each option
    // would be taken.
    if (clValeur.__nFillString(&clTexte, nullptr) >= 100 || clTexte.nGetLongueur() == 0) return nullptr;
  }
  CManipuleCombinaison clResultat(new CObjetCombinaison());
  for (int i = 0; i < m_nNbOption; ++i) {
    COptionCombinaisonExec* p = m_tabOption[i];
    // An option without a member has no associated value to compare.
    if (p->pclGetMembre() == nullptr) continue;
    const CAny& clAssociee = p->pclGetMembre()->clGetValeur();
    bool bPrend = false;
    bool bDernier = false;
    if (bTypeEntier(w)) {
      unsigned long long nOption = 0;
      // One shared bit is enough. The integer 6 (binary 110) takes the options valued 2, 4 and
      // also 3, since 3 & 6 is 2; it leaves out 1 and 8.
      bPrend = clAssociee.nGetBitField_64(nOption) < 100 && (nOption & nBits) != 0;
    } else if (bTypeTexte(w)) {
      CXYString<wchar_t> clTexteOption;
      // The option's text must contain the given one, not the reverse: "ou" takes an option whose
      // value is "rouge", while "rouge" does not take one whose value is "ou".
      bPrend = clAssociee.__nFillString(&clTexteOption, nullptr) < 100 &&
               std::wcsstr(clTexteOption.pszGet(), clTexte.pszGet()) != nullptr;
    } else {
      signed char bEgal = 0;
      bPrend = nEgalite(clAssociee, clValeur, &bEgal, 0) == 0 && bEgal;
      // Equality stops at the first match, so two options with equal associated values give just
      // the earlier one in the table.
      bDernier = bPrend;
    }
    if (bPrend && !clResultat.pclGet()->bAjouteOption(p, this, pclErreur)) break;
    if (bDernier) break;
  }
  return clResultat.pclDonne();
}

CObjetCombinaison* CCombinaisonExecCommun::pclDepuisChaine(const CXYString<wchar_t>& clTexte, unsigned int nOptions,
                                                           CXError* pclErreur) const {
  CManipuleCombinaison clResultat(new CObjetCombinaison());
  // An empty text gives an empty value object and not null: the callers below read null as
  // failure.
  if (clTexte.nGetLongueur() == 0) return clResultat.pclDonne();
  CConstruitCombinaison clConstruit(*this, *clResultat.pclGet(), nOptions, pclErreur);
  if (CXYString<wchar_t>::s_eParcoursExtraitChaineParmi(clTexte.pszGet(), clTexte.nGetLongueur(), kSEPARATEURS,
                                                        clConstruit) != kVISITE_CONTINUE) {
    return nullptr;
  }
  return clResultat.pclDonne();
}

bool CCombinaisonExecCommun::bAffecteChaineGenerique(unsigned char* pby, const wchar_t* pszTexte,
                                                     unsigned int nOptions, CXError* pclErreur) const {
  // A null text counts as empty and adds nothing. The conversion comes before the memory is
  // touched, which is why a failure leaves the old value in place.
  CManipuleCombinaison clAjout(pclDepuisChaine(CXYString<wchar_t>(pszTexte != nullptr ? pszTexte : L""), nOptions,
                                               pclErreur));
  if (clAjout.pclGet() == nullptr) return false;
  // The memory's reference moves to the handle while it changes; the memory
  // holds none meanwhile.
  CManipuleCombinaison clValeur(CObjetCombinaison::s_pclLitMemoire(pby));
  CObjetCombinaison::s_EcritMemoire(pby, nullptr);
  // The null type and null error ask for the union without an exclusion test.
  clValeur.bAjoute(clAjout, nullptr, nullptr);
  CObjetCombinaison::s_EcritMemoire(pby, clValeur.pclDonne());
  return true;
}

bool CCombinaisonExecCommun::bChaineVersAny(const wchar_t* pszTexte, CAny& clValeur, CXError* pclErreur) const {
  CManipuleCombinaison cl(pclDepuisChaine(CXYString<wchar_t>(pszTexte != nullptr ? pszTexte : L""), 0, pclErreur));
  if (cl.pclGet() == nullptr) return false;
  CObjetCombinaison::s_SetAny(clValeur, cl.pclGet());
  return true;
}

void CCombinaisonExecCommun::__s_ConstruitChaine(const CObjetCombinaison* pclValeur, CXYString<wchar_t>& clTexte,
                                                 const wchar_t* pszSeparateur, const wchar_t* pszVide) {
  // Null and an object with no option are the same empty value here, so neither reaches the sort.
  if (pclValeur == nullptr || pclValeur->nGetNbOption() == 0) {
    clTexte.nAffecteConversion(pszVide != nullptr ? pszVide : L"", -1);
    return;
  }
  std::vector<const COptionCombinaisonExec*> tab;
  tab.reserve(static_cast<std::size_t>(pclValeur->nGetNbOption()));
  for (int i = 0; i < pclValeur->nGetNbOption(); ++i) tab.push_back(pclValeur->pclGetOption(i));
  // The comparator expects the addresses of the pointers, as a qsort callback does, hence &a and
  // &b. The stable sort keeps options of the same name in the order of the value.
  std::stable_sort(tab.begin(), tab.end(), [](const COptionCombinaisonExec* a, const COptionCombinaisonExec* b) {
    return COptionCombinaisonExec::s_nTrieOptionCombinaison(&a, &b) < 0;
  });
  clTexte.Vide();
  for (std::size_t i = 0; i < tab.size(); ++i) {
    if (i != 0 && pszSeparateur != nullptr) clTexte.nConcat(pszSeparateur, static_cast<int>(std::wcslen(pszSeparateur)));
    clTexte.nConcat(tab[i]->pszGetNom(), static_cast<int>(std::wcslen(tab[i]->pszGetNom())));
  }
}

// The target is written last, after the check has passed, so a refused value leaves the variable
// as it was.
bool CCombinaisonExecCommun::s_bAffecteValeur(CManipuleCombinaison& clCible, const CCombinaisonExecCommun* pclDeclare,
                                              const CSLevel* pclNiveau, CXError* pclErreur) {
  const u16 w = pclNiveau->wGetTypeMasque();
  if (w == kTYPE_COMBINAISON) {
    auto* pcl = static_cast<CObjetCombinaison*>(pclNiveau->pGetPointeur());
    // An object without options is stored as the empty value, so the variable does not keep an
    // empty object alive.
    if (pcl == nullptr || pcl->nGetNbOption() == 0) {
      clCible.Vide();
      return true;
    }
    // The slot keeps its own reference. The handle releases one when it goes, so it needs this
    // extra one, also when the check fails.
    pcl->vAddRef();
    CManipuleCombinaison clValeur(pcl);
    if (pclDeclare != nullptr && !pclDeclare->__bVerifieAffectation(clValeur, pclErreur)) return false;
    clCible = std::move(clValeur);
    return true;
  }
  // Just the 32-bit zero clears the variable; 1, or a zero of another integer type, falls through
  // to the conversion error.
  if (w == kTYPE_ENTIER && pclNiveau->Lit<i32>() == 0) {
    clCible.Vide();
    return true;
  }
  CConversionInvalide(pclNiveau->clGetType(), CTypeCommun(kTYPE_COMBINAISON)).RemplitErreur(pclErreur,
                                                                                            kLIEU_AFFECTATION);
  return false;
}

bool CCombinaisonExecCommun::__bVerifieAffectation(CManipuleCombinaison& clValeur, CXError* pclErreur) const {
  if (clValeur.pclGet() == nullptr) return true;
  // The loop reads the options through the object that the handle holds, so the handle may be
  // given its new content only after the loop.
  const CObjetCombinaison& cl = *clValeur.pclGet();
  std::vector<COptionCombinaisonExec*> tabAccepte;
  tabAccepte.reserve(static_cast<std::size_t>(cl.nGetNbOption()));
  bool bChange = false;
  CDerniereOperation clOperation;
  auto& clCible = const_cast<CCombinaisonExecCommun&>(*this);
  for (int i = 0; i < cl.nGetNbOption(); ++i) {
    COptionCombinaisonExec* p = cl.pclGetOption(i);
    COptionCombinaisonExec* pclRetenue = nullptr;
    if (&p->clGetCombinaison() == this) {
      pclRetenue = p;
    } else {
      bChange = true;
      // The same member pointer means the same declared option seen from two types, so an
      // inherited option is matched here without asking for a relation between the types.
      for (int j = 0; p->pclGetMembre() != nullptr && j < m_nNbOption && pclRetenue == nullptr; ++j) {
        if (m_tabOption[j]->pclGetMembre() == p->pclGetMembre()) pclRetenue = m_tabOption[j];
      }
      if (pclRetenue == nullptr) {
        // Types that are not related exactly: the option is dropped.
        if (clOperation.eGetOperation(p->clGetCombinaison(), clCible, 0, nullptr) !=
            CManagerTypeExterne::kOPERATION_EXACTE) {
          continue;
        }
        // An exact relation maps the option by its index in its own type. A gap in that mapping is
        // an error, unlike the unrelated type above, whose option is just left out.
        pclRetenue = static_cast<COptionCombinaisonExec*>(clOperation.clGetOperation().pclVersB(p->nGetIndice()));
        if (pclRetenue == nullptr) {
          vElementInconnu(p, pclErreur);
          return false;
        }
      }
    }
    // Each retained option is tested against those accepted before it, which covers every pair
    // once: three options need 1 + 2 = 3 tests.
    for (const COptionCombinaisonExec* pclAccepte : tabAccepte) {
      if (bExclusif(pclRetenue, pclAccepte, pclErreur)) return false;
    }
    tabAccepte.push_back(pclRetenue);
  }
  // A value made only of this type's options is left as it is, with the same object; it is
  // rewritten only when an option was replaced or dropped.
  if (bChange) clValeur.SetCombinaison(tabAccepte.data(), static_cast<int>(tabAccepte.size()));
  return true;
}

}  // namespace vj
