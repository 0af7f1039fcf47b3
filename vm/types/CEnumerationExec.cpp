/*
 * Builds the values a running program uses from an enumeration's declared members, then looks up,
 * compares, assigns and converts them. A visitor walks the members and gathers direct values and
 * aliases in two lists, which become one table with the direct values first. A direct value's
 * position is its index, and an alias carries the index of the value it names, so code working by
 * index treats both alike. In typed memory a value is a pointer to such an object, null standing
 * for no value. Until the table is filled, the lookups find nothing.
 */
#include "vm/types/CEnumerationExec.h"

#include <cstring>
#include <unordered_map>
#include <vector>

#include "util/any/CAny.h"
#include "util/any/CAnyOperateurs.h"
#include "util/errors/CXError.h"
#include "util/strings/CXYString.h"
#include "util/strings/StringCompare.h"
#include "util/strings/StringLocale.h"
#include "vm/Source/CConversionInvalide.h"
#include "vm/Source/VMstack.h"
#include "vm/classes/CManagerTypeExterne.h"
#include "vm/context/CElementExecution.h"
#include "vm/module/ErrorDef0.h"
#include "vm/types/CTypeCommun.h"

namespace vj {

extern const _stMyModuleInfo gstMyModuleInfo0;

namespace {

constexpr u16 kTYPE_ENUMERATION = 135;
constexpr u16 kTYPE_ENTIER = 8;
constexpr int kLIEU_AFFECTATION = 109;

// A null name counts as an empty one, so null and an empty text compare equal.
bool bMemeNom(const wchar_t* a, const wchar_t* b) {
  return STR_nCompareW(a != nullptr ? a : L"", b != nullptr ? b : L"", STRCMP_STANDARD) == 0;
}

}  // namespace

// ---- One value ---------------------------------------------------------------------

CValeurEnumerationExec::CValeurEnumerationExec(CEnumerationExecCommun& clEnumeration, int nIndice,
                                               const wchar_t* pszNom, CValeurEnumerationUnique* pclMembre,
                                               CValeurEnumerationExec* pclBase) noexcept
    : CElementEnumerationCombinaison(clEnumeration, nIndice),
      m_pszNom(pszNom),
      m_pclMembre(pclMembre),
      m_pclBase(pclBase) {}

// The cast holds because the constructor accepts nothing but a CEnumerationExecCommun as the type.
CEnumerationExecCommun& CValeurEnumerationExec::clGetEnumeration() const noexcept {
  return static_cast<CEnumerationExecCommun&>(clGetType());
}

// A value has no count of its own: a reference taken on it keeps its whole enumeration alive, and
// the last release deletes the enumeration with the values in its table.
int CValeurEnumerationExec::vAddRef() { return clGetEnumeration().vAddRef(); }
int CValeurEnumerationExec::vRelease() { return clGetEnumeration().vRelease(); }
unsigned int CValeurEnumerationExec::AddRef() { return static_cast<unsigned int>(vAddRef()); }
unsigned int CValeurEnumerationExec::Release() { return static_cast<unsigned int>(vRelease()); }

// A value of the table is valid as it stands; the unknown value overrides this to report itself
// and answer null.
CValeurEnumerationExec* CValeurEnumerationExec::vpclVerifieValidite(CXError*) { return this; }

// An alias shares the member of the value it names, so this gives that value's declared name and
// not the alias's own. Relations between types therefore match an alias as its real value.
const wchar_t* CValeurEnumerationExec::vpszGetNomElement() const {
  return m_pclMembre != nullptr ? m_pclMembre->clGetNom().pszGet() : pszGetNom();
}

const CValeurEnumerationExec* CValeurEnumerationExec::pclGetOrigine() const noexcept {
  // Each inherited value points to the one it was copied from. If C extends B and B extends A, a
  // value of A seen in C leads back through B's copy to A's, the one without a base.
  const CValeurEnumerationExec* p = this;
  while (p->m_pclBase != nullptr) p = p->m_pclBase;
  return p;
}

bool CValeurEnumerationExec::bDescendDe(const CEnumerationExecCommun& clEnumeration) const noexcept {
  // The walk starts at the value itself, so a value descends from its own enumeration too.
  for (const CValeurEnumerationExec* p = this; p != nullptr; p = p->m_pclBase) {
    if (&p->clGetEnumeration() == &clEnumeration) return true;
  }
  return false;
}

CValeurEnumerationExec* CValeurEnumerationExec::s_pclLitMemoire(const unsigned char* pby) noexcept {
  CValeurEnumerationExec* p;
  // Copying the bytes avoids reading a pointer through a cast, which needs an aligned address.
  std::memcpy(&p, pby, sizeof p);
  return p;
}

void CValeurEnumerationExec::s_EcritMemoire(unsigned char* pby, const CValeurEnumerationExec* pcl) noexcept {
  std::memcpy(pby, &pcl, sizeof pcl);
}

CValeurEnumerationExec* CValeurEnumerationExec::s_pclDepuisAny(const CAny& clValeur) noexcept {
  if (clValeur.nGetTypeCode() != kTYPE_ENUMERATION) return nullptr;
  // The pointer was stored as an IObjetMachine* by s_SetAny and must be read back as that type
  // before the cast down, since the cast may adjust the address.
  IObjetMachine* pi;
  std::memcpy(&pi, clValeur.pGetValeur(), sizeof pi);
  return static_cast<CValeurEnumerationExec*>(pi);
}

void CValeurEnumerationExec::s_SetAny(CAny& clValeur, CValeurEnumerationExec* pcl) {
  clValeur.__SetType(0);
  clValeur.__SetType(kTYPE_ENUMERATION);
  clValeur.pclGetKind()->SetValue(static_cast<IObjetMachine*>(pcl));
  clValeur.SetFlags(0);
}

bool CValeurEnumerationExec::s_bCompare(const CValeurEnumerationExec* a, const CValeurEnumerationExec* b,
                                        int& nResultat) {
  // An answer of false means the two have no order and leaves nResultat untouched. Otherwise the
  // sign gives the order, negative when a comes first.
  if (a == nullptr && b == nullptr) {
    nResultat = 0;
    return true;
  }
  if (a == nullptr || b == nullptr) {
    const CValeurEnumerationExec* pclAutre = a != nullptr ? a : b;
    // A null sorts before each value, but only against an enumeration that allows null; against
    // another there is no order.
    if (!pclAutre->clGetEnumeration().bNullAutorise()) return false;
    nResultat = a == nullptr ? -1 : 1;
    return true;
  }
  // The same member means the same value, even when seen through an alias or through an
  // enumeration that inherits it.
  if (a->m_pclMembre != nullptr && a->m_pclMembre == b->m_pclMembre) {
    nResultat = 0;
    return true;
  }
  // Declaration order, within the more derived of the two enumerations.
  CValeurEnumerationExec* t = nullptr;
  // Looks for b's counterpart in a's enumeration, accepted only if inherited from b's. If Derived
  // extends Base {R, G} and then adds B, comparing Derived's B (index 2) with Base's G finds
  // Derived's G (index 1) and gives 1.
  if (a->clGetEnumeration().bGetValeurExtension(const_cast<CValeurEnumerationExec*>(b), t) && t != nullptr) {
    nResultat = a->nGetIndice() - t->nGetIndice();
    return true;
  }
  t = nullptr;
  // The mirror case, where b's enumeration is the derived one; the subtraction keeps a on the left
  // so that the sign means the same.
  if (b->clGetEnumeration().bGetValeurExtension(const_cast<CValeurEnumerationExec*>(a), t) && t != nullptr) {
    nResultat = t->nGetIndice() - b->nGetIndice();
    return true;
  }
  return false;
}

bool CValeurEnumerationExec::s_bEgalite(const CValeurEnumerationExec* a, const CValeurEnumerationExec* b,
                                        int& nResultat) {
  // The order is tried first and reduced to 0 for equal and 1 for different. False is left for two
  // values whose enumerations have no relation at all.
  int nOrdre = 0;
  if (s_bCompare(a, b, nOrdre)) {
    nResultat = nOrdre == 0 ? 0 : 1;
    return true;
  }
  if (a == nullptr || b == nullptr) {
    // A null value and a value of an enumeration without the null value
    // are not ordered, but they are plainly different.
    nResultat = 1;
    return true;
  }
  CTypeOperation op;
  if (CManagerTypeExterne::s_eGetOperation(a->clGetEnumeration(), b->clGetEnumeration(), op, 0, nullptr) ==
      CManagerTypeExterne::kOPERATION_AUCUNE) {
    return false;
  }
  const CElementEnumerationCombinaison* pclVersB = op.pclVersB(a->nGetIndice());
  const CElementEnumerationCombinaison* pclVersA = op.pclVersA(b->nGetIndice());
  // Both directions must agree. A relation may send two values of one side to the same value of
  // the other, and a check in one direction would then call both of them equal to it.
  const bool bEgaux = pclVersB != nullptr && pclVersA != nullptr && pclVersB->nGetIndice() == b->nGetIndice() &&
                      pclVersA->nGetIndice() == a->nGetIndice();
  nResultat = bEgaux ? 0 : 1;
  return true;
}

CValeurEnumerationExecInconnue::CValeurEnumerationExecInconnue(CEnumerationExecCommun& clEnumeration, CTString& clNom)
    : CValeurEnumerationExec(clEnumeration, -1, nullptr, nullptr, nullptr) {
  m_clNom.Transfert(clNom);
  // The base class is built before m_clNom exists, so it receives a null name, and m_pszNom is set
  // once the text is in place. It points into this object's own string.
  m_pszNom = m_clNom.pszGet();
}

CValeurEnumerationExec* CValeurEnumerationExecInconnue::vpclVerifieValidite(CXError* pclErreur) {
  if (pclErreur != nullptr) {
    pclErreur->SetUserError(&gstMyModuleInfo0, ERR_VM_VALEUR_ENUMERATION, m_clNom.pszGet(),
                            clGetEnumeration().vpszGetNom());
  }
  return nullptr;
}

// ---- Building the values -----------------------------------------------------------

// Gathers the direct values and the aliases while the members are walked.
// What it still holds when it goes (a failed walk) is deleted.
class CEnumerationExecCommun::CConstruitValeurReelleDepuisMembre final : public CVisiteurEnumerationCombinaison {
 public:
  explicit CConstruitValeurReelleDepuisMembre(CEnumerationExecCommun& clEnumeration) : m_clEnumeration(clEnumeration) {}

  int veVisiteValeurEnumeration(CValeurEnumerationUnique& clMembre) override {
    if (!clMembre.bAlias()) {
      __AjouteDirect(clMembre.clGetNom().pszGet(), &clMembre, nullptr);
      return kVISITE_CONTINUE;
    }
    const CValeurEnumerationUnique::STRef& stAlias = clMembre.stGetAlias();
    const CValeurEnumerationExec* pclNomme = nullptr;
    // Equal link numbers mean that the alias and the value it names are declared by the same type.
    if (stAlias.nLien == clMembre.stGetRef().nLien) {
      // A value of this enumeration, declared before the alias.
      for (const CValeurEnumerationExec* p : m_tabDirect) {
        if (p->pclGetMembre() != nullptr && p->pclGetMembre()->stGetRef() == stAlias) {
          pclNomme = p;
          break;
        }
      }
    } else {
      // A value of the enumeration of another link, which this one must
      // have inherited: the value of that enumeration whose member has the
      // alias's member number, then this enumeration's value of the same
      // member.
      const CEnumerationExecCommun* pclAutre = m_clEnumeration.vpclGetEnumeration(stAlias.nLien);
      const CValeurEnumerationUnique* pclMembreNomme = nullptr;
      for (int i = 0; pclAutre != nullptr && i < pclAutre->nGetNbElementDirect(); ++i) {
        const CValeurEnumerationExec* p = pclAutre->pclGetValeurTable(i);
        if (p->pclGetMembre() != nullptr && p->pclGetMembre()->stGetRef().nMembre == stAlias.nMembre) {
          pclMembreNomme = p->pclGetMembre();
          break;
        }
      }
      pclNomme = pclMembreNomme != nullptr ? __pclDirectDuMembre(pclMembreNomme) : nullptr;
    }
    // Stopping fails the whole build: an alias cannot take an index from a value that is declared
    // after it or that this enumeration does not inherit.
    if (pclNomme == nullptr) return kVISITE_STOP;
    // Room is made before the object is created. If push_back had to grow the list after the new,
    // a failed allocation would lose the object.
    m_tabAlias.reserve(m_tabAlias.size() + 1);
    // The alias keeps its own name but takes the index, member and base of the value it names. An
    // alias of the value at index 1 has index 1 as well.
    m_tabAlias.push_back(new CValeurEnumerationExec(m_clEnumeration, pclNomme->nGetIndice(),
                                                    clMembre.clGetNom().pszGet(), pclNomme->pclGetMembre(),
                                                    pclNomme->pclGetBase()));
    return kVISITE_CONTINUE;
  }

  int veVisiteOptionCombinaison(COptionCombinaisonUnique&) override { return kVISITE_STOP; }

  int veVisiteExtension(CExtensionEnumerationCombinaison& clExtension) override {
    CEnumerationExecCommun* pclBase = m_clEnumeration.vpclGetEnumeration(clExtension.vnGetNumeroTypeExtension());
    // An enumeration cannot extend itself: its own table is not filled while this walk runs.
    if (pclBase == nullptr || pclBase == &m_clEnumeration) return kVISITE_STOP;
    const int nDirect = pclBase->nGetNbElementDirect();
    for (int i = 0; i < nDirect; ++i) {
      // Inherited values become new objects numbered in this enumeration: after one value of its
      // own, a base's indexes 0 and 1 become 1 and 2. They share the base's member and name text,
      // so the base must live as long as this table.
      CValeurEnumerationExec* p = pclBase->pclGetValeurTable(i);
      __AjouteDirect(p->pszGetNom(), p->pclGetMembre(), p);
    }
    // The base's aliases follow its direct values in its table. Their indexes are those of the
    // base, so each is given the index its value has here; in the example above, an alias of base
    // index 1 gets index 2.
    for (int i = nDirect; i < pclBase->nGetNbValeur(); ++i) {
      CValeurEnumerationExec* p = pclBase->pclGetValeurTable(i);
      const CValeurEnumerationExec* pclDirect = __pclDirectDuMembre(p->pclGetMembre());
      if (pclDirect == nullptr) return kVISITE_STOP;
      m_tabAlias.reserve(m_tabAlias.size() + 1);
      m_tabAlias.push_back(
          new CValeurEnumerationExec(m_clEnumeration, pclDirect->nGetIndice(), p->pszGetNom(), p->pclGetMembre(), p));
    }
    return kVISITE_CONTINUE;
  }

  // The table: the direct values, then the aliases (taken from the lists).
  void Donne(CEnumerationExecCommun& clEnumeration) { clEnumeration.__PrendValeurs(m_clListes); }

 private:
  void __AjouteDirect(const wchar_t* pszNom, CValeurEnumerationUnique* pclMembre, CValeurEnumerationExec* pclBase) {
    m_tabDirect.reserve(m_tabDirect.size() + 1);
    m_tabDirect.push_back(new CValeurEnumerationExec(m_clEnumeration, static_cast<int>(m_tabDirect.size()), pszNom,
                                                     pclMembre, pclBase));
  }
  // The direct value gathered with that member, the last first.
  const CValeurEnumerationExec* __pclDirectDuMembre(const CValeurEnumerationUnique* pclMembre) const {
    // Two extensions may lead to the same base and so gather the same member twice. Searching from
    // the end finds the values just added by the extension being visited.
    for (auto it = m_tabDirect.rbegin(); it != m_tabDirect.rend(); ++it) {
      if ((*it)->pclGetMembre() == pclMembre) return *it;
    }
    return nullptr;
  }

  CEnumerationExecCommun& m_clEnumeration;
  // Must stay declared before the two references below, which are bound to its lists.
  CListesValeurs m_clListes;
  std::vector<CValeurEnumerationExec*>& m_tabDirect = m_clListes.tabDirect;
  std::vector<CValeurEnumerationExec*>& m_tabAlias = m_clListes.tabAlias;
};

CEnumerationExecCommun::CListesValeurs::~CListesValeurs() {
  for (CValeurEnumerationExec* p : tabDirect) delete p;
  for (CValeurEnumerationExec* p : tabAlias) delete p;
}

CEnumerationExecCommun::~CEnumerationExecCommun() { __VideTable(); }

void CEnumerationExecCommun::__VideTable() noexcept {
  if (m_tabValeur != nullptr) {
    // An alias is an object apart from the value it names, so each entry is deleted once. The
    // members they point to belong to the member tables and are left alone.
    for (int i = 0; i < m_nNbValeur; ++i) delete m_tabValeur[i];
    delete[] m_tabValeur;
  }
  m_tabValeur = nullptr;
  m_nNbValeur = 0;
  m_nNbElementDirect = 0;
}

void CEnumerationExecCommun::__PrendValeurs(CListesValeurs& clListes) {
  const int nDirect = static_cast<int>(clListes.tabDirect.size());
  const int nTotal = nDirect + static_cast<int>(clListes.tabAlias.size());
  // The allocation comes before the lists or the old table are touched, so a failure leaves both
  // as they were. An enumeration without values still gets a table, because bConstruitValeurReelle
  // takes a non-null one as already built.
  auto** tab = new CValeurEnumerationExec*[static_cast<std::size_t>(nTotal > 0 ? nTotal : 1)];
  int i = 0;
  for (CValeurEnumerationExec* p : clListes.tabDirect) tab[i++] = p;
  for (CValeurEnumerationExec* p : clListes.tabAlias) tab[i++] = p;
  // From here the new table owns the values; left in the lists, they would be deleted again by the
  // lists' destructor.
  clListes.tabDirect.clear();
  clListes.tabAlias.clear();
  __VideTable();
  m_tabValeur = tab;
  m_nNbValeur = nTotal;
  m_nNbElementDirect = nDirect;
}

bool CEnumerationExecCommun::bConstruitValeurReelle() {
  if (m_tabValeur != nullptr) return true;
  // A call that arrives while the walk is still running, as circular inheritance could cause,
  // fails instead of recursing.
  if (m_bConstruction) return false;
  m_bConstruction = true;
  CConstruitValeurReelleDepuisMembre clConstruit(*this);
  // Only a complete walk counts. A stop, which means success in other walks, is how the visitor
  // reports a member it cannot build; the table then stays null and a later call tries again.
  const bool bOk = eParcourtMembre(clConstruit) == kVISITE_CONTINUE;
  if (bOk) clConstruit.Donne(*this);
  m_bConstruction = false;
  return bOk;
}

// ---- Type operations ---------------------------------------------------------------

bool CEnumerationExecCommun::vbCompareNom(const wchar_t* pszNom) const { return bMemeNom(pszNom, m_clNom.pszGet()); }

int CEnumerationExecCommun::vnGetTaille() const { return CTypeCommun::TypeENUMERATION.nGetSize(); }

int CEnumerationExecCommun::vAddRef() {
  // The count is read in a separate step, so with several threads it may already reflect other
  // changes. vRelease decides on the number its own decrement returned.
  AddRef();
  return nGetCompteur();
}

int CEnumerationExecCommun::vRelease() {
  const i32 n = _nRetireReference();
  if (n == 0) delete this;
  // The count comes from the local copy, as the object may no longer exist here.
  return n;
}

void CEnumerationExecCommun::vElementInconnu(const CElementEnumerationCombinaison* pclElement,
                                             CXError* pclErreur) const {
  if (pclErreur == nullptr) return;
  pclErreur->SetUserError(&gstMyModuleInfo0, ERR_VM_VALEUR_ENUMERATION,
                          pclElement != nullptr ? pclElement->vpszGetNomElement() : L"", m_clNom.pszGet());
}

CElementEnumerationCombinaison* CEnumerationExecCommun::vpclGetElement(int i) const { return pclGetValeurTable(i); }

CElementEnumerationCombinaison* CEnumerationExecCommun::vpclGetElement(
    const CElementEnumerationCombinaison* pclElement) const {
  // The search is by name, and a match on an alias gives the direct value it names, since
  // relations between types hold direct elements.
  return pclElement != nullptr ? pclGetValeurReelle(pclElement->vpszGetNomElement()) : nullptr;
}

// ---- Lookups -----------------------------------------------------------------------

int CEnumerationExecCommun::eParcourtValeur(CVisiteurEnumeration& clVisiteur) const {
  // Aliases are left out, so a value with several names is visited once.
  for (int i = 0; i < m_nNbElementDirect; ++i) {
    const int e = clVisiteur.veVisiteValeur(*m_tabValeur[i]);
    if (!bVisiteContinue(e)) return e == kVISITE_ERREUR ? kVISITE_ERREUR : kVISITE_STOP;
  }
  return kVISITE_CONTINUE;
}

CValeurEnumerationExec* CEnumerationExecCommun::pclGetValeur(const CEnumerationExecCommun& clProprietaire,
                                                             int n) const {
  // A member number is not unique here: the first member of a base and the first one declared by
  // this enumeration can both be number 0. The enumeration at the origin of the value tells them
  // apart.
  for (int i = 0; i < m_nNbElementDirect; ++i) {
    CValeurEnumerationExec* p = m_tabValeur[i];
    if (p->pclGetMembre() != nullptr && p->pclGetMembre()->stGetRef().nMembre == n &&
        &p->pclGetOrigine()->clGetEnumeration() == &clProprietaire) {
      return p;
    }
  }
  return nullptr;
}

CValeurEnumerationExec* CEnumerationExecCommun::pclGetValeur(const wchar_t* pszNom,
                                                             signed char bDeclareSeulement) const {
  for (int i = 0; i < m_nNbValeur; ++i) {
    CValeurEnumerationExec* p = m_tabValeur[i];
    // A value with a base is inherited. An alias declared here for an inherited value carries that
    // base as well, so it is passed over too.
    if (bDeclareSeulement && p->pclGetBase() != nullptr) continue;
    if (bMemeNom(p->pszGetNom(), pszNom)) return p;
  }
  return nullptr;
}

CValeurEnumerationExec* CEnumerationExecCommun::pclGetValeurReelle(const wchar_t* pszNom) const {
  const CValeurEnumerationExec* p = pclGetValeur(pszNom, 0);
  // The index of an alias is that of its direct value, so reading the table at that index turns
  // the alias into the value itself.
  return p != nullptr ? pclGetValeurTable(p->nGetIndice()) : nullptr;
}

CValeurEnumerationExec* CEnumerationExecCommun::pclDepuisChaine(const wchar_t* pszTexte, EOptionDepuisChaine eOption,
                                                                CValeurEnumerationExec* pclDefaut,
                                                                CXError* pclErreur) const {
  // The order of the answers matters: a name that matches, then the caller's default, then the
  // first value for an empty text if the option asks for it, and last the error. A default thus
  // also hides a text that names nothing.
  const bool bVide = pszTexte == nullptr || pszTexte[0] == 0;
  if (!bVide) {
    if (CValeurEnumerationExec* p = pclGetValeur(pszTexte, 0)) return p;
  }
  if (pclDefaut != nullptr) return pclDefaut;
  if (bVide && eOption == ODC_PREMIERE_SI_VIDE) return pclGetPremiereValeur();
  if (pclErreur != nullptr) {
    pclErreur->SetUserError(&gstMyModuleInfo0, ERR_VM_VALEUR_ENUMERATION, bVide ? L"" : pszTexte, m_clNom.pszGet());
  }
  return nullptr;
}

int CEnumerationExecCommun::CChercheValeur::veVisiteValeur(CValeurEnumerationExec& clValeur) {
  if (clValeur.pclGetMembre() == nullptr) return kVISITE_CONTINUE;
  signed char bEgal = 0;
  const int n = nEgalite(clValeur.pclGetMembre()->clGetValeur(), *m_pclValeur, &bEgal, 0);
  // The equality flag counts only with a returned code of 99 or less; otherwise the walk goes on
  // as if the values differed.
  if (n > 99 || !bEgal) return kVISITE_CONTINUE;
  m_pclTrouve = &clValeur;
  // The first match in declaration order is kept, and the walk then answers a stop, not a complete
  // walk.
  return kVISITE_STOP;
}

// ---- Typed memory ------------------------------------------------------------------

bool CEnumerationExecCommun::bAffecteChaineGenerique(unsigned char* pby, const wchar_t* pszTexte, unsigned int,
                                                     CXError* pclErreur) const {
  // An empty text gives the first value; a text that names none changes
  // nothing.
  CValeurEnumerationExec* p = pclDepuisChaine(pszTexte, ODC_PREMIERE_SI_VIDE, nullptr, pclErreur);
  // With an empty text, p is null only when there is no first value to give; null is then what
  // gets written.
  if (p == nullptr && pszTexte != nullptr && pszTexte[0] != 0) return false;
  CValeurEnumerationExec::s_EcritMemoire(pby, p);
  return true;
}

void CEnumerationExecCommun::s_ConstruitChaine(const unsigned char* pby, CXYString<wchar_t>& clTexte, const wchar_t*) {
  const CValeurEnumerationExec* p = CValeurEnumerationExec::s_pclLitMemoire(pby);
  if (p == nullptr) {
    clTexte.Vide();
    return;
  }
  clTexte.nAffecteConversion(p->pszGetNom(), -1);
}

void CEnumerationExecCommun::AffecteValeurDefaut(unsigned char* pby) const {
  // Where null is allowed it is the default, even if the enumeration has values.
  CValeurEnumerationExec::s_EcritMemoire(pby, bNullAutorise() ? nullptr : pclGetPremiereValeur());
}

bool CEnumerationExecCommun::bAffecteValeur(unsigned char* pby, const CSLevel* pclNiveau, CXError* pclErreur) const {
  const u16 w = pclNiveau->wGetTypeMasque();
  if (w == kTYPE_ENUMERATION) {
    CValeurEnumerationExec* p = nullptr;
    // The value may come from another enumeration and is replaced by its counterpart here. The
    // destination is written only after that succeeds, so a failed assignment leaves it unchanged.
    if (!bGetValeurDirect(static_cast<CValeurEnumerationExec*>(pclNiveau->pGetPointeur()), p, pclErreur)) {
      return false;
    }
    CValeurEnumerationExec::s_EcritMemoire(pby, p);
    return true;
  }
  // The integer 0 is accepted as no value. A 5, or a 0 where null is not allowed, falls through to
  // the conversion error.
  if (w == kTYPE_ENTIER && pclNiveau->Lit<i32>() == 0 && bNullAutorise()) {
    CValeurEnumerationExec::s_EcritMemoire(pby, nullptr);
    return true;
  }
  CConversionInvalide(pclNiveau->clGetType(), CTypeCommun(kTYPE_ENUMERATION)).RemplitErreur(pclErreur,
                                                                                            kLIEU_AFFECTATION);
  return false;
}

bool CEnumerationExecCommun::s_bGetValeurAssociee(const unsigned char* pby, CSLevel* pclNiveau, CXError* pclErreur) {
  const CValeurEnumerationExec* p = CValeurEnumerationExec::s_pclLitMemoire(pby);
  if (p == nullptr) {
    pclNiveau->SetTypeSimple(static_cast<u16>(kTYPE_ENTIER | CTypeCommun::kFLAG_NULL), false);
    // All 64 bits are written, so nothing of an earlier content remains above the 32 that an
    // integer read takes.
    pclNiveau->Ecrit<u64>(0);
    return true;
  }
  // A type code of 0 means that the member declares no associated value, which is reported as an
  // error and not read as zero.
  if (p->pclGetMembre() == nullptr || p->pclGetMembre()->clGetValeur().nGetTypeCode() == 0) {
    if (pclErreur != nullptr) {
      pclErreur->SetUserError(&gstMyModuleInfo0, ERR_VM_VALEUR_ASSOCIEE, p->pszGetNom(),
                              p->clGetEnumeration().vpszGetNom());
    }
    return false;
  }
  return pclNiveau->bConvertTypeANY(&p->pclGetMembre()->clGetValeur(), pclErreur);
}

// ---- Values of other enumerations ----------------------------------------------------

bool CEnumerationExecCommun::bGetValeurDirect(CValeurEnumerationExec* pclValeur, CValeurEnumerationExec*& pclResultat,
                                              CXError* pclErreur) const {
  // A null result with true stands for a null value, and with false for a failure, so callers must
  // test the answer before the pointer.
  pclResultat = nullptr;
  if (pclValeur == nullptr) return true;
  // A value already of this enumeration comes back as it is, even when it is an alias or an
  // unknown value.
  if (&pclValeur->clGetEnumeration() == this) {
    pclResultat = pclValeur;
    return true;
  }
  // Enumerations linked by inheritance share member pointers, so this finds the counterpart in a
  // base, a derived or a sibling enumeration without comparing names. The relation by name below
  // is for the others.
  if (pclValeur->pclGetMembre() != nullptr) {
    for (int i = 0; i < m_nNbElementDirect; ++i) {
      if (m_tabValeur[i]->pclGetMembre() == pclValeur->pclGetMembre()) {
        pclResultat = m_tabValeur[i];
        return true;
      }
    }
  }
  CTypeOperation op;
  auto& clCible = const_cast<CEnumerationExecCommun&>(*this);
  if (CManagerTypeExterne::s_eGetOperation(pclValeur->clGetEnumeration(), clCible, op, 0, pclErreur) ==
      CManagerTypeExterne::kOPERATION_AUCUNE) {
    return false;
  }
  // The relation is read by index, so an alias converts as the value it names.
  if (CElementEnumerationCombinaison* pcl = op.pclVersB(pclValeur->nGetIndice())) {
    pclResultat = static_cast<CValeurEnumerationExec*>(pcl);
    return true;
  }
  vElementInconnu(pclValeur, pclErreur);
  return false;
}

bool CEnumerationExecCommun::bGetValeurExtension(CValeurEnumerationExec* pclValeur,
                                                 CValeurEnumerationExec*& pclResultat) const {
  if (!bGetValeurDirect(pclValeur, pclResultat, nullptr)) return false;
  // This refuses counterparts found by name alone: the result must be inherited from the value's
  // enumeration, or belong to it. A null result comes only from a null pclValeur, so the test on
  // the left also guards the access on the right.
  return pclResultat == nullptr || pclResultat->bDescendDe(pclValeur->clGetEnumeration());
}

// ---- External copy -----------------------------------------------------------------

void CEnumerationExecCommun::DupliqueDescriptionExterne(CEnumerationExecCommun& clCible) const {
  // The copy is flat: values inherited by the source become members of the target itself, without
  // a base. The map leads from a source member to its new value, so that the aliases can be
  // attached afterwards.
  std::unordered_map<const CValeurEnumerationUnique*, CValeurEnumerationExec*> tabCopie(7);
  CListesValeurs clListes;
  std::vector<CValeurEnumerationExec*>& tabDirect = clListes.tabDirect;
  std::vector<CValeurEnumerationExec*>& tabAlias = clListes.tabAlias;
  clCible.SetNullAutorise(bNullAutorise());
  for (int i = 0; i < m_nNbElementDirect; ++i) {
    const CValeurEnumerationExec* p = m_tabValeur[i];
    // The link is -1 because the copied members refer to no link table, and the number is the
    // position the member is about to take. In an empty target the first two get {-1, 0} and {-1,
    // 1}.
    auto* pclMembre = new CValeurEnumerationUnique(
        p->pszGetNom(), p->pclGetMembre() != nullptr ? p->pclGetMembre()->clGetValeur() : CAny(),
        STRef{-1, clCible.nGetNbMembre()});
    clCible.DeclareMembre(pclMembre);
    tabDirect.reserve(tabDirect.size() + 1);
    // The name comes from the new member, not from the source, so the copy does not depend on the
    // source's text. The target already owns that member.
    tabDirect.push_back(
        new CValeurEnumerationExec(clCible, static_cast<int>(tabDirect.size()), pclMembre->clGetNom().pszGet(),
                                   pclMembre, nullptr));
    tabCopie.emplace(p->pclGetMembre(), tabDirect.back());
  }
  for (int i = m_nNbElementDirect; i < m_nNbValeur; ++i) {
    const CValeurEnumerationExec* p = m_tabValeur[i];
    // An alias shares its value's member, so that member is the key under which the new direct
    // value was recorded.
    const auto it = tabCopie.find(p->pclGetMembre());
    if (it == tabCopie.end()) continue;
    const CValeurEnumerationExec* pclReel = it->second;
    auto* pclMembre = new CValeurEnumerationUnique(p->pszGetNom(), STRef{-1, clCible.nGetNbMembre()});
    // After two direct values, an alias of the second is member {-1, 2} with alias reference {-1,
    // 1}. The equal links mark a value of the same enumeration, and the number of 0 or more is
    // what makes the member an alias.
    pclMembre->SetAlias(pclReel->pclGetMembre()->stGetRef());
    clCible.DeclareMembre(pclMembre);
    tabAlias.reserve(tabAlias.size() + 1);
    tabAlias.push_back(new CValeurEnumerationExec(clCible, pclReel->nGetIndice(), pclMembre->clGetNom().pszGet(),
                                                  pclReel->pclGetMembre(), pclReel->pclGetBase()));
  }
  // The table is installed directly, so a later bConstruitValeurReelle on the target finds it and
  // does not walk the members.
  clCible.__PrendValeurs(clListes);
}

// ---- Compiled enumerations -----------------------------------------------------------

CEnumerationExecCommun* CEnumerationExec::vpclGetEnumeration(int n) const {
  // The number is a link of the element that declared the type, so only that element can resolve
  // it.
  return clGetElement().pclGetEnumeration(n);
}

}  // namespace vj
