// Enumeration built-ins and the element walk: an enumeration item from its
// name or its associated value, the checks of names and values, and
// EnumereElement, which walks the project's elements of some kinds once and
// then hands their names out one call at a time. All of them run under the
// global language critical section, which also protects the walk's texts.
#include <limits>
#include <new>

#include "include/IObjetAPCode.h"
#include "util/any/CAny.h"
#include "util/errors/ModuleInfo.h"
#include "util/errors/CXError.h"
#include "util/strings/CWStringCollection.h"
#include "vm/Source/CVM.h"
#include "vm/builtins/CAppelIntegre.h"
#include "vm/context/CContexteExecution.h"
#include "vm/context/CEnumerationElementContexte.h"
#include "vm/module/CComposanteVM.h"
#include "vm/module/CXErrorModule0.h"
#include "vm/types/CCombinaisonExec.h"
#include "vm/types/CEnumerationExec.h"
#include "vm/types/CObjetCombinaison.h"

namespace vj {

// The texts of one element walk: each element that passes the walk's
// filter joins the array under its full name (set name, ".", element
// name); the position is the index of the text last handed out.
class CEnumerationElementInterne final : public CEnumerationElementContexte {
 public:
  // The filter is fixed for the whole walk; another one needs a new object, which __pszGetElement
  // makes for each first call.
  explicit CEnumerationElementInterne(int nFiltre) : CEnumerationElementContexte(0, nFiltre) {}
  ~CEnumerationElementInterne() = default;
  // One holder in the component owns the walk, so copies are ruled out.
  CEnumerationElementInterne(const CEnumerationElementInterne&) = delete;
  CEnumerationElementInterne& operator=(const CEnumerationElementInterne&) = delete;

  // Answers non-zero (the walk stops) when the text could not be kept.
  int vnTraiteElement(const wchar_t* pszNom, int, unsigned int, int) override {
    // A failed allocation is turned into the stop answer here, so it does not unwind through the
    // code that runs the walk. The texts kept before it stay available.
    try {
      return m_clTextes.vbAjoute(pszNom, 0) ? 0 : 1;
    } catch (const std::bad_alloc&) {
      return 1;
    }
  }
  // The text at the position; empty outside the texts.
  CXYString<wchar_t> strGetTexte() const {
    // Covers both a walk that found nothing, where position 0 is already outside, and a caller
    // that goes on asking after the last text.
    if (m_nPosition < 0 || m_nPosition >= m_clTextes.nGetNbElements()) return CXYString<wchar_t>();
    return m_clTextes[m_nPosition];
  }

  CWStringCollection m_clTextes;
  i32 m_nPosition = 0;
};

// The class is defined in this source alone, so the deletion has to be written where its full
// definition is visible.
void CComposanteVM::CSupprimeEnumerationElement::operator()(CEnumerationElementInterne* p) const { delete p; }

namespace {

constexpr unsigned int kERR_VALEUR_INCONNUE = 1196;
constexpr int kGENRE_TOUT = -130;
constexpr int kFAMILLE_COMPOSANTE_21 = 2;
constexpr int kPRODUIT_WEB = 30;
// Bits 1 to 10. The default below is the same set without bit 7 (0x7FE less 0x080 is 0x77E).
constexpr int kMASQUE_GENRES = 0x7FE;
constexpr int kGENRES_DEFAUT = 0x77E;
constexpr u32 kCODE_ENUMERATION = 262276;  // 0x40084: an enumeration value, not owned by the slot

}  // namespace

// Turns the kind asked for into the walk's filter. A kind with a bit of the mask is used as it is:
// 4 stays 4. A kind with bits only outside the mask gets the default kinds added: 1 becomes 0x77F.
int CComposanteVM::s_nFiltreEnumereElement(int nGenre) {
  // Has to come before the mask test: -130 is 0xFFFFFF7E, which has bits in the mask and would
  // otherwise be returned whole, high bits included.
  if (nGenre == kGENRE_TOUT) return kGENRES_DEFAUT;
  // Zero stays zero; without this line the next test would widen it to the default kinds.
  if (nGenre == 0) return 0;
  if ((nGenre & kMASQUE_GENRES) == 0) return nGenre | kGENRES_DEFAUT;
  return nGenre;
}

// Stops at the largest value, since one more step would overflow a signed integer. The position
// then stays past the texts and the answers stay empty.
i32 CComposanteVM::s_nPositionElementSuivante(i32 nPosition) {
  return nPosition < std::numeric_limits<i32>::max() ? nPosition + 1 : nPosition;
}

// The first call collects all the texts and answers the one at position 0; each later call only
// moves the position and reads. An element added or renamed between two calls therefore does not
// show until a new walk. The component holds one walk, so a new first call ends the one in
// progress.
CXYString<wchar_t> CComposanteVM::__pszGetElement(bool bPremier, int nGenre, const wchar_t* pszNom) {
  if (!bPremier) {
    // Going on before any walk was started, or after its object could not be allocated, gives the
    // empty text.
    if (m_pclEnumerationElement == nullptr) return CXYString<wchar_t>();
    m_pclEnumerationElement->m_nPosition = s_nPositionElementSuivante(m_pclEnumerationElement->m_nPosition);
    return m_pclEnumerationElement->strGetTexte();
  }
  // A new walk: the texts of the previous one go.
  m_pclEnumerationElement.reset(new (std::nothrow) CEnumerationElementInterne(s_nFiltreEnumereElement(nGenre)));
  // reset has already dropped the previous walk, so after a failed allocation later calls find no
  // walk instead of the old texts.
  if (m_pclEnumerationElement == nullptr) return CXYString<wchar_t>();
  CVM* pclVM = __pclVMAppel();
  CContexteExecution* pclContexte = pclVM != nullptr ? pclVM->pclGetContexteExecution() : nullptr;
  // Without a machine or an execution context the walk stays in place with no texts, and this call
  // and the later ones answer empty.
  if (pclContexte != nullptr) {
    // An empty name and a null one both reach the walk as null.
    const wchar_t* psz = pszNom != nullptr && pszNom[0] != L'\0' ? pszNom : nullptr;
    pclContexte->bParcoursElement(psz, *m_pclEnumerationElement, pclVM, pclGetError());
  }
  m_pclEnumerationElement->m_nPosition = 0;
  return m_pclEnumerationElement->strGetTexte();
}

CValeurEnumerationExec* CComposanteVM::EnumerationDepuisNom(CEnumerationExecCommun* pclType, const wchar_t* pszNom,
                                                           CValeurEnumerationExec* pclDefaut) {
  // A null type answers null without raising an error; a null name is looked up as the empty text.
  if (pclType == nullptr) return nullptr;
  return pclType->pclDepuisChaine(pszNom != nullptr ? pszNom : L"", CEnumerationExecCommun::ODC_AUCUNE, pclDefaut,
                                  pclGetError());
}

// Walks the items of the type with a search object that keeps the one it finds. bDefaut is
// separate from pclDefaut so that a null default still counts as given: the answer is then null
// with no error.
CValeurEnumerationExec* CComposanteVM::EnumerationDepuisValeur(CEnumerationExecCommun* pclType,
                                                              const CAny* pclValeur,
                                                              CValeurEnumerationExec* pclDefaut, bool bDefaut) {
  // This test comes before the default, so a null type or value gives null even when bDefaut is
  // set.
  if (pclType == nullptr || pclValeur == nullptr) return nullptr;
  CEnumerationExecCommun::CChercheValeur clCherche(*pclValeur);
  pclType->eParcourtValeur(clCherche);
  if (clCherche.m_pclTrouve != nullptr) return clCherche.m_pclTrouve;
  // An unknown value with a default answers the default, without error.
  if (bDefaut) return pclDefaut;
  // The error text takes the name of the type, or an empty text when it has none.
  RaiseError(&gstMyModuleInfo0, kERR_VALEUR_INCONNUE, pclType->vpszGetNom() != nullptr ? pclType->vpszGetNom() : L"");
  return nullptr;
}

// The same search as EnumerationDepuisValeur, but the answer is only whether an item was found.
bool CComposanteVM::EnumerationVerifieValeur(CEnumerationExecCommun* pclType, const CAny* pclValeur) {
  if (pclType == nullptr || pclValeur == nullptr) return false;
  CEnumerationExecCommun::CChercheValeur clCherche(*pclValeur);
  pclType->eParcourtValeur(clCherche);
  if (clCherche.m_pclTrouve != nullptr) return true;
  RaiseError(&gstMyModuleInfo0, kERR_VALEUR_INCONNUE, pclType->vpszGetNom() != nullptr ? pclType->vpszGetNom() : L"");
  // Set after the error is raised, so this level is the one left in the component's error.
  // EnumerationDepuisValeur raises the same error and leaves the level alone.
  pclGetError()->SetErrorLevel(CXError::ERRORLEVEL_2);
  return false;
}

bool CComposanteVM::EnumerationVerifieNom(CEnumerationExecCommun* pclType, const wchar_t* pszNom) {
  if (pclType == nullptr) return false;
  // No default is passed, so null can only mean that the lookup did not find the name. The lookup
  // receives the component's error and only the level is adjusted afterwards.
  if (pclType->pclDepuisChaine(pszNom != nullptr ? pszNom : L"", CEnumerationExecCommun::ODC_AUCUNE, nullptr,
                               pclGetError()) != nullptr) {
    return true;
  }
  pclGetError()->SetErrorLevel(CXError::ERRORLEVEL_2);
  return false;
}

// The object returned passes to the caller: the table puts it in a slot that owns it.
CObjetCombinaison* CComposanteVM::CombinaisonDepuisValeur(CCombinaisonExecCommun* pclType, const CAny* pclValeur) {
  if (pclType == nullptr || pclValeur == nullptr) return nullptr;
  return pclType->pclDepuisValeur(*pclValeur, pclGetError());
}

CObjetCombinaison* CComposanteVM::CombinaisonDepuisNom(CCombinaisonExecCommun* pclType, const wchar_t* pszNoms,
                                                      int nOption) {
  if (pclType == nullptr) return nullptr;
  return pclType->pclDepuisChaine(CXYString<wchar_t>(pszNoms != nullptr ? pszNoms : L""),
                                  static_cast<unsigned int>(nOption), pclGetError());
}

bool CComposanteVM::CombinaisonVerifieNom(CCombinaisonExecCommun* pclType, const wchar_t* pszNoms) {
  // A null type also comes back as null here, so it gets the error level too, unlike in
  // EnumerationVerifieNom, which returns before setting it.
  CObjetCombinaison* pcl = CombinaisonDepuisNom(pclType, pszNoms, 0);
  if (pcl == nullptr) {
    pclGetError()->SetErrorLevel(CXError::ERRORLEVEL_2);
    return false;
  }
  // The object was obtained only for the check and goes into no slot, so it must be released here.
  pcl->vRelease();
  return true;
}

// Rewrites the component and function numbers of the current call so that another function answers
// in its place. Family 2 goes to 21/17 and family 1 to 31/53. Other non-zero families go to 31/53
// in the web product and to 1/117 elsewhere.
void CComposanteVM::EnumereChamp(IObjetAPCode* piElement) {
  STKLAppel* pst = pstGetAppelCourant();
  if (pst == nullptr) return;
  // A null element counts as family 0, which goes to 1/117 in the web product as well.
  const int nFamille = piElement != nullptr ? static_cast<int>(piElement->veGetFamille()) : 0;
  if (nFamille == kFAMILLE_COMPOSANTE_21) {
    pst->nComposante = 21;
    pst->nFonction = 17;
  } else if (nFamille == 1 || (nFamille != 0 && CInformationDLL::ms_nCodeProduitExecution == kPRODUIT_WEB)) {
    pst->nComposante = 31;
    pst->nFonction = 53;
  } else {
    pst->nComposante = 1;
    pst->nFonction = 117;
  }
  pclGetError()->SetErrorLevel(static_cast<CXError::eERRORLEVEL>(CVM::kNIVEAU_SANS_RESULTAT));
}

namespace {

constexpr u32 kCODE_COMBINAISON = 327812;  // 0x50084: a combination value, owned by the slot

// The pointer is stored as a plain number and the code alone tells the slot to own it. With the
// code used for enumeration items the combination would not be released.
void Combinaison(CAppelIntegre& cl, CObjetCombinaison* p) {
  cl.clResultat().SetScalaire(reinterpret_cast<std::uintptr_t>(p), kCODE_COMBINAISON);
}

void Enumeration(CAppelIntegre& cl, CValeurEnumerationExec* p) {
  cl.clResultat().SetScalaire(reinterpret_cast<std::uintptr_t>(p), kCODE_ENUMERATION);
}

const STMethodeIntegree gtabEnumeration[] = {
    {"EnumerationDepuisNom",
     [](CAppelIntegre& cl) {
       Enumeration(cl, cl.clComposante().EnumerationDepuisNom(static_cast<CEnumerationExecCommun*>(cl.pPointeur(0)),
                                                              cl.pszTexte(1),
                                                              static_cast<CValeurEnumerationExec*>(cl.pPointeur(2))));
     }},
    {"EnumerationDepuisValeur",
     [](CAppelIntegre& cl) {
       // Syntax 1 is the form with a default; the third argument is used as an answer only then.
       Enumeration(cl, cl.clComposante().EnumerationDepuisValeur(
                           static_cast<CEnumerationExecCommun*>(cl.pPointeur(0)), cl.pclAny(1),
                           static_cast<CValeurEnumerationExec*>(cl.pPointeur(2)), cl.nSyntaxe() == 1));
     }},
    {"EnumerationVerifieValeur",
     [](CAppelIntegre& cl) {
       cl.SetBooleen(cl.clComposante().EnumerationVerifieValeur(static_cast<CEnumerationExecCommun*>(cl.pPointeur(0)),
                                                                cl.pclAny(1)));
     }},
    {"EnumerationVerifieNom",
     [](CAppelIntegre& cl) {
       cl.SetBooleen(cl.clComposante().EnumerationVerifieNom(static_cast<CEnumerationExecCommun*>(cl.pPointeur(0)),
                                                             cl.pszTexte(1)));
     }},
    {"CombinaisonDepuisValeur",
     [](CAppelIntegre& cl) {
       Combinaison(cl, cl.clComposante().CombinaisonDepuisValeur(static_cast<CCombinaisonExecCommun*>(cl.pPointeur(0)),
                                                                 cl.pclAny(1)));
     }},
    {"CombinaisonDepuisNom",
     [](CAppelIntegre& cl) {
       Combinaison(cl, cl.clComposante().CombinaisonDepuisNom(static_cast<CCombinaisonExecCommun*>(cl.pPointeur(0)),
                                                              cl.pszTexte(1), cl.nEntier(2)));
     }},
    {"CombinaisonVerifieNom",
     [](CAppelIntegre& cl) {
       cl.SetBooleen(cl.clComposante().CombinaisonVerifieNom(static_cast<CCombinaisonExecCommun*>(cl.pPointeur(0)),
                                                             cl.pszTexte(1)));
     }},
    // Its own answer, the empty text, gives way to the redirected function's.
    {"EnumereChamp",
     [](CAppelIntegre& cl) {
       cl.clComposante().EnumereChamp(static_cast<IObjetAPCode*>(cl.pPointeur(0)));
       cl.SetChaine(CXYString<wchar_t>());
     }},
    // Without a kind the walk goes on; with one it starts again.
    {"EnumereElement",
     [](CAppelIntegre& cl) {
       // The number of arguments makes the choice, not the value of the kind: a kind of 0 still
       // starts a new walk.
       if (cl.nNbArgument() == 0) {
         cl.SetChaine(cl.clComposante().__pszGetElement(false, 0, nullptr));
       } else {
         cl.SetChaine(cl.clComposante().__pszGetElement(true, cl.nEntier(0), cl.pszTexte(1)));
       }
     }},
};

}  // namespace

std::span<const STMethodeIntegree> MethodesEnumeration() { return gtabEnumeration; }

}  // namespace vj
