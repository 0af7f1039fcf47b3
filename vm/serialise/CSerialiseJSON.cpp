/*
 * Writes VM values as JSON through an IGenerateurJSON and fills VM memory back from a parsed tree
 * of IElementJSON. Writing goes through __bSerialise, which picks a writer by type code and
 * recurses through classes, structures and arrays. Reading goes through __bDeserialise, which
 * works on m_piCourant, so a caller sets that element before the call and must not count on it
 * afterwards. A generator must come from bInit or the constructor before writing, and vbRenseigne
 * supplies the first element before reading. Failures travel up as false, with the reason in the
 * shared error object where there is one.
 */
#include "vm/serialise/CSerialiseJSON.h"

#include <cstring>
#include <string>

#include "include/IContenuJSON.h"
#include "include/IElementJSON.h"
#include "include/IGenerateurJSON.h"
#include "include/ILibShop.h"
#include "include/IObjetComposante.h"
#include "include/IObjetJSON.h"
#include "include/ITableauJSON.h"
#include "util/errors/CXError.h"
#include "util/strings/CXYString.h"
#include "util/strings/StringCompare.h"
#include "util/values/CNomStandardStatique.h"
#include "vm/Source/CVM.h"
#include "vm/Source/VMstack.h"
#include "vm/arrays/CObjetTableau.h"
#include "vm/builtins/VisiteursJSON.h"
#include "vm/classes/CInfoSerialisation.h"
#include "vm/classes/CKLClass.h"
#include "vm/components/CObjetDINO.h"
#include "vm/module/CXErrorModule0.h"
#include "vm/module/ErrorDef0.h"
#include "vm/objects/CGeneriqueObjet.h"
#include "vm/objects/CObjetAny.h"
#include "vm/objects/CObjetStructureDynamique.h"
#include "vm/serialise/CNiveauEcritureJSON.h"
#include "vm/types/CMemoireKL.h"
#include "vm/types/NomType.h"
#include "vm/types/XMLDateHeure.h"
#include "vm/variables/CInstanceClasse.h"

namespace vj {

namespace {

constexpr u16 kTYPE_POINT = 150;
constexpr u16 kTYPE_RECTANGLE = 151;
constexpr u16 kTYPE_VARIANT = 31;

// An instance whose state has the destroyed or error bit is treated like a null pointer: writing
// gives a null value, and reading puts a new instance in its place.
bool bInstanceValide(const CInstanceClasse* pcl) {
  return pcl != nullptr && pcl->pclGetClasse() != nullptr &&
         (pcl->dwGetEtat() & (CInstanceClasse::kETAT_DETRUIT | CInstanceClasse::kETAT_ERREUR)) == 0;
}

// A slot purged on every exit.
struct STNiveau {
  CSLevel cl;
  CVM* pclVM;
  explicit STNiveau(CVM* p) : pclVM(p) {}
  ~STNiveau() { cl.Purge(pclVM); }
};

// A member of a class or of one of its bases matched by its serialisation
// name (case and accents ignored), with the offset of the part it lies in.
CInfoMembre* pclChercheMembre(CKLClass* pclClasse, const wchar_t* pszNom, i64& nOffsetPartie) {
  if (pclClasse == nullptr || pszNom == nullptr) return nullptr;
  // The class's own members are searched before its bases, so a member of the derived class hides
  // one of the same name further up; within one class the first match wins.
  for (int i = 0; i < pclClasse->nGetNbMembre(); ++i) {
    CInfoMembre* pcl = const_cast<CInfoMembre*>(pclClasse->pclGetMembreIndice(i));
    if (pcl == nullptr) continue;
    const wchar_t* psz = CInfoSerialisation::s_pszGetNomUtilisateur(*pcl);
    if (psz != nullptr && STR_nCompareW(psz, pszNom, 3) == 0) {
      nOffsetPartie += pclClasse->nGetTailleBase() + pcl->nOffset;
      return pcl;
    }
  }
  for (int i = 0; i < pclClasse->nGetNbBase(); ++i) {
    const CInfoBase* pclBase = pclClasse->pclGetBase(i);
    auto* pclClasseBase = pclBase != nullptr ? dynamic_cast<CKLClass*>(pclBase->pclClasse) : nullptr;
    i64 n = pclBase != nullptr ? pclBase->nOffset : 0;
    // n starts as the base's offset and the recursion adds to it: a base at 16 whose member lies
    // at 8, with a base size of 0, gives n = 24, which is then added to the caller's offset. A
    // failed search drops n, so nOffsetPartie changes only on success.
    if (CInfoMembre* pcl = pclChercheMembre(pclClasseBase, pszNom, n)) {
      nOffsetPartie += n;
      return pcl;
    }
  }
  return nullptr;
}

}  // namespace

CSerialiseJSON::CSerialiseJSON(int nOptions, CVM* pclVM, CXError* pclErreur) : CSerialise(nOptions, pclVM, pclErreur) {}

CSerialiseJSON::CSerialiseJSON(IGenerateurJSON* piGenerateur, CVM* pclVM, CXError* pclErreur)
    : CSerialise(0, pclVM, pclErreur), m_piGenerateur(piGenerateur) {
  if (m_piGenerateur != nullptr) m_piGenerateur->vAddRef();
}

CSerialiseJSON::~CSerialiseJSON() {
  if (m_piContenu != nullptr) m_piContenu->vRelease();
  if (m_piObjetCourant != nullptr) m_piObjetCourant->vRelease();
  if (m_piCourant != nullptr) m_piCourant->vRelease();
  if (m_piRacine != nullptr) m_piRacine->vRelease();
  if (m_piGenerateur != nullptr) m_piGenerateur->vRelease();
}

IContenuJSON* CSerialiseJSON::s_piGetContenuJSON(CXError* pclErreur) {
  ILibShop* piShop = CInformationDLL::ms_piLibShop;
  if (piShop == nullptr) return nullptr;
  return static_cast<IContenuJSON*>(piShop->pGetInterface4(IContenuJSON::kOBJET, IContenuJSON::kCOMPOSANTE, 0, false,
                                                           IContenuJSON::kNOM, 0, pclErreur));
}

bool CSerialiseJSON::bInit(CXError* pclErreur) {
  if (m_piContenu == nullptr) m_piContenu = s_piGetContenuJSON(pclErreur);
  if (m_piContenu == nullptr) return false;
  // The new generator is made before the old one is released, so a failure leaves the walker with
  // the generator it had. The JSON component stays in m_piContenu for later calls.
  IGenerateurJSON* pi = m_piContenu->vpiCreeGenerateur(pclErreur);
  if (pi == nullptr) return false;
  if (m_piGenerateur != nullptr) m_piGenerateur->vRelease();
  m_piGenerateur = pi;
  return true;
}

// Takes over the caller's reference on pi without adding one, so a caller that also keeps pi
// elsewhere must add its own first, as vbRenseigne does.
void CSerialiseJSON::__SetElementCourant(IElementJSON* pi) {
  if (m_piCourant != nullptr) m_piCourant->vRelease();
  m_piCourant = pi;
}

// The result is false in every case, so a caller can report and leave in one statement; without an
// error object the result alone signals the failure.
bool CSerialiseJSON::__bErreur(unsigned int nErreur) {
  if (m_pclErreur != nullptr) m_pclErreur->SetUserError(&gstMyModuleInfo0, nErreur);
  return false;
}

bool CSerialiseJSON::__bErreurType(const CTypeCommun& clType, const void* pValeur) {
  if (m_pclErreur != nullptr) {
    CXYString<wchar_t> sNom;
    RemplitNomTypeKL(&sNom, clType, pValeur, LANGUE_AUCUNE, NCAU_AUCUN);
    m_pclErreur->SetUserError(&gstMyModuleInfo0, kERREUR_TYPE, sNom.pszGet());
  }
  return false;
}

IObjetBase* CSerialiseJSON::vpiGetGenerateurJSON() { return reinterpret_cast<IObjetBase*>(m_piGenerateur); }
IObjetBase* CSerialiseJSON::vpiGetObjetJSON() { return reinterpret_cast<IObjetBase*>(m_piObjetCourant); }

// ---- Static writers of the JSON built-ins -------------------------------------------------------------------

bool CSerialiseJSON::s_bSerialiseStructure(CObjetStructureDynamique* pclStructure, IGenerateurJSON* piGenerateur,
                                           CVM* pclVM, CXError* pclErreur) {
  if (piGenerateur == nullptr) return false;
  if (pclStructure == nullptr || pclStructure->pbyGetMemoire() == nullptr) return piGenerateur->vbEcritValeur(nullptr);
  CSerialiseJSON cl(piGenerateur, pclVM, pclErreur);
  // veSerialise_USC must report kVE_FAIT before the root instance is written. bTermine runs
  // whether or not these steps succeeded, and it can turn success into failure but not the
  // reverse.
  bool b = pclStructure->veSerialise_USC(&cl, 0x10) == kVE_FAIT && cl._bSerialiseInstanceRacine();
  if (!cl.bTermine()) b = false;
  return b;
}

bool CSerialiseJSON::s_bSerialiseClasse(CInstanceClasse* pclInstance, IGenerateurJSON* piGenerateur, CVM* pclVM,
                                        CXError* pclErreur) {
  if (piGenerateur == nullptr) return false;
  if (!bInstanceValide(pclInstance)) return piGenerateur->vbEcritValeur(nullptr);
  CSerialiseJSON cl(piGenerateur, pclVM, pclErreur);
  bool b = pclInstance->veSerialise_USC(&cl, 0x10) == kVE_FAIT && cl._bSerialiseInstanceRacine();
  if (!cl.bTermine()) b = false;
  return b;
}

bool CSerialiseJSON::s_bSerialiseTableau(CObjetTableau* pclTableau, IGenerateurJSON* piGenerateur, CVM* pclVM,
                                         CXError* pclErreur) {
  if (piGenerateur == nullptr) return false;
  XISectionCritiqueRelease clSection;
  // The access check gets no error object, so an array that cannot be used yields a null value and
  // no message. clSection is declared outside the test because it has to last through
  // bSerialise_USC.
  if (CObjetTableau::s_eValideAcces(pclTableau, 1, clSection, pclVM, nullptr) != 0) {
    return piGenerateur->vbEcritValeur(nullptr);
  }
  CSerialiseJSON cl(piGenerateur, pclVM, pclErreur);
  bool b = pclTableau->bSerialise_USC(&cl, 0);
  if (!cl.bTermine()) b = false;
  return b;
}

// ---- Output and input ---------------------------------------------------------------------------------------

bool CSerialiseJSON::vbRecupere(CGeneriqueObjet* pclDestination, CVM* pclVM, CXError* pclErreur) {
  if (m_piGenerateur == nullptr || pclDestination == nullptr) return false;
  const CXYString<char> s = m_piGenerateur->sGetDocument();
  if (s.bEstVide()) return false;  // an unfinished or failed document is never handed over
  return pclDestination->vbAffecteFormat(reinterpret_cast<const unsigned char*>(s.pszGet()),
                                         static_cast<unsigned long>(s.nGetLongueur()), L"JSON", pclVM, pclErreur);
}

bool CSerialiseJSON::vbRenseigne(CGeneriqueObjet* pclSource, CVM* pclVM, CXError* pclErreur) {
  if (m_piContenu == nullptr) m_piContenu = s_piGetContenuJSON(pclErreur);
  if (m_piContenu == nullptr || pclSource == nullptr) return false;
  const unsigned char* pby = nullptr;
  unsigned long n = 0;
  if (!pclSource->vbRecupereFormat(&pby, &n, L"JSON", pclVM, pclErreur)) return false;
  std::string s;
  // A null pointer, a length of 0 or one above STRMEM_LONGUEUR_MAX leaves s empty, and the parser
  // then gets an empty text. The copy also supplies the final zero, as vpiAnalyse receives no
  // length.
  if (pby != nullptr && n >= 1 && n <= static_cast<unsigned long>(STRMEM_LONGUEUR_MAX)) {
    s.assign(reinterpret_cast<const char*>(pby), n);
  }
  IElementJSON* pi = m_piContenu->vpiAnalyse(s.c_str(), pclErreur);
  if (m_piRacine != nullptr) m_piRacine->vRelease();
  m_piRacine = pi;
  if (pi == nullptr) return false;
  // The root and the current element are the same object held by two members, so it needs two
  // references: the one from the parse and this one.
  pi->vAddRef();
  __SetElementCourant(pi);
  return true;
}

// ---- Writing ------------------------------------------------------------------------------------------------

bool CSerialiseJSON::__bSerialiseObjetClasse(CKLClass* pclClasse, const unsigned char* pby) {
  if (pclClasse == nullptr || m_piGenerateur == nullptr) return false;
  // The level object must live until the nested content is written. It is asked before the opening
  // token, so a refusal leaves no opened object behind.
  const CNiveauEcritureJSON clNiveau(m_pclErreur);
  if (!clNiveau.bAccepte()) return false;
  const int nJeton = m_piGenerateur->vnDebutObjet();
  // A failed member returns without vFinObjet, so the object stays open and the document
  // unfinished, which vbRecupere then refuses.
  if (!pclClasse->bFonctionSerialise(this, pby, CSerialiseClasse::kMODE_TOUS)) return false;
  m_piGenerateur->vFinObjet(nJeton);
  return true;
}

bool CSerialiseJSON::_vbSerialiseInstance(CKLClass* pclClasse, const unsigned char* pby) {
  return __bSerialiseObjetClasse(pclClasse, pby);
}

bool CSerialiseJSON::vbSerialiseClasseBase(CKLClass* pclBase, const unsigned char* pbyBase, unsigned int nMode) {
  // No object is opened for the base, so its members land in the same JSON object as those of the
  // derived class. pclChercheMembre matches this flat form on reading, as it looks for a name in
  // the bases too.
  return pclBase != nullptr && pclBase->bSerialiseRec(this, pbyBase, nMode);
}

bool CSerialiseJSON::vbSerialiseMembre(CKLClass* pclClasse, int nMembre, const unsigned char* pbyMembre) {
  auto* pclMembre = pclClasse != nullptr ? const_cast<CInfoMembre*>(pclClasse->pclGetMembreIndice(nMembre)) : nullptr;
  if (pclMembre == nullptr || m_piGenerateur == nullptr) return false;
  // The name has to go out before the value. It is the serialisation name, the same one that
  // pclChercheMembre compares on reading.
  m_piGenerateur->vEcritNomMembre(CInfoSerialisation::s_pszGetNomUtilisateur(*pclMembre));
  return __bSerialise(pbyMembre, pclMembre->clType, 0);
}

bool CSerialiseJSON::vbSerialiseTableau(CObjetTableau* pclTableau, unsigned char* pbyElements, int) {
  if (pclTableau == nullptr) return false;
  const unsigned char* pby = pbyElements != nullptr ? pbyElements : pclTableau->pbyGetStockage();
  return __bSerialiseTableauDescription(*pclTableau, pby, pclTableau->nGetNbElement());
}

bool CSerialiseJSON::__bSerialiseTableauDescription(const CKLCommunArray& clDescription,
                                                    const unsigned char* pbyElements, i64 nNombre) {
  if (clDescription.nGetNbDim() > 1) return __bErreur(kERREUR_DIMENSIONS);
  if (m_piGenerateur == nullptr) return false;
  const CNiveauEcritureJSON clNiveau(m_pclErreur);
  if (!clNiveau.bAccepte()) return false;
  const int nJeton = m_piGenerateur->vnDebutTableau();
  const CTypeCommun& clType = clDescription.clGetTypeElement();
  const int nTaille = clDescription.nGetTailleElement();
  // A null pbyElements gives an empty array whatever nNombre says. i is 64-bit, so the byte offset
  // is computed in 64 bits too: element 3 of size 4 lies at byte 12.
  for (i64 i = 0; i < nNombre && pbyElements != nullptr; ++i) {
    m_piGenerateur->vElementSuivant();
    if (!__bSerialise(pbyElements + i * nTaille, clType, 0)) return false;  // the array stays open
  }
  m_piGenerateur->vFinTableau(nJeton);
  return true;
}

bool CSerialiseJSON::vbSerialiseTableauAssociatif(CObjetAssociatif*, int) { return __bErreurType(CTypeCommun(62)); }
bool CSerialiseJSON::vbSerialiseConteneur(CObjetConteneur*, int) { return __bErreurType(CTypeCommun(113)); }

bool CSerialiseJSON::__bSerialiseVariant(const unsigned char* pby) {
  const auto* pclValeur = reinterpret_cast<const CAny*>(pby);
  // The null flag is removed only for the choice made here; the CAny that goes to the generator
  // further down still carries it.
  const u16 w = static_cast<u16>(pclValeur->nGetType() & ~CTypeCommun::kFLAG_NULL);
  const u8 nCode = static_cast<u8>(w & 0xFF);
  if (nCode == 0) return m_piGenerateur->vbEcritValeur(nullptr);
  if (nCode == CObjetAny::kTYPE_VARIANT || nCode == CObjetAny::kTYPE_TABLEAU_VARIANT) {
    // These two hold a pointer to an object, so the address of the value's storage goes back
    // through __bSerialise, whose cases read a pointer from it.
    return __bSerialise(static_cast<const unsigned char*>(pclValeur->pGetValeur()), CTypeCommun(nCode), 1);
  }
  // A scalar goes to the generator as it is (a decimal included).
  const bool bScalaire = (nCode >= 1 && nCode <= 27 && nCode != 15 && nCode != 18 && nCode != 20 && nCode != 21 &&
                          nCode != 22 && nCode != 23) ||
                         nCode == 81 || nCode == 128 || nCode == 129 || nCode == 148 || nCode == 149;
  if (!bScalaire || nCode == 28) return __bErreurType(CTypeCommun(w));
  return m_piGenerateur->vbEcritValeur(pclValeur);
}

bool CSerialiseJSON::__bSerialise(const unsigned char* pby, const CTypeCommun& clType, int bPointeur) {
  if (m_piGenerateur == nullptr || pby == nullptr) return false;
  const u16 w = clType.wGetTypeMasque();
  // For types stored in place, pby is the data itself; for types held by reference, it is the
  // address of a slot whose pointer s_pLitPointeur reads.
  switch (w) {
    case kTYPE_VARIANT:
      return __bSerialiseVariant(pby);
    case 34: {
      const auto* pclDescription = dynamic_cast<const CKLCommunArray*>(clType.pclGetTypeStructure());
      if (pclDescription == nullptr) return __bErreurType(clType);
      // The element count is the product of the dimensions: one dimension of 5 gives 5, and none
      // gives 0 and an empty array. Dimensions of 3 and 4 give 12, but the description is then
      // refused for having more than one.
      i64 n = pclDescription->nGetNbDim() > 0 ? 1 : 0;
      for (int i = 0; i < pclDescription->nGetNbDim(); ++i) n *= pclDescription->nGetDim(i);
      return __bSerialiseTableauDescription(*pclDescription, pby, n);
    }
    case CObjetAny::kTYPE_TABLEAU_VARIANT: {
      // A variant's array: the value holds the array's face.
      auto* pi = static_cast<IObjetBase*>(CMemoireKL::s_pLitPointeur(pby));
      return s_bSerialiseTableau(pi != nullptr ? pi->vpclGetCObjetTableau() : nullptr, m_piGenerateur, m_pclVM,
                                 m_pclErreur);
    }
    case CTypeCommun::kTYPE_TABLEAU_DYN: {
      auto* pclTableau = static_cast<CObjetTableau*>(CMemoireKL::s_pLitPointeur(pby));
      XISectionCritiqueRelease clSection;
      if (CObjetTableau::s_eValideAcces(pclTableau, 1, clSection, m_pclVM, nullptr) != 0) {
        return m_piGenerateur->vbEcritValeur(nullptr);
      }
      return pclTableau->bSerialise_USC(this, 0);
    }
    case 36:
      // The structure lies inside its owner's memory and is not registered, unlike the dynamic
      // structures and class instances below.
      return __bSerialiseObjetClasse(dynamic_cast<CKLClass*>(clType.pclGetTypeStructure()), pby);
    case CTypeCommun::kTYPE_STRUCTURE_DYN: {
      auto* pclStructure = static_cast<CObjetStructureDynamique*>(CMemoireKL::s_pLitPointeur(pby));
      if (pclStructure == nullptr) return m_piGenerateur->vbEcritValeur(nullptr);
      // The structure is registered before its members are written, and a refused registration
      // stops the writing; JSON itself has no way to point back to a value already written.
      if (_pclSerialiseStructureDynamique(pclStructure) == nullptr) return false;
      return __bSerialiseObjetClasse(pclStructure->pclGetClasse(), pclStructure->pbyGetMemoire());
    }
    case 37:
    case CTypeCommun::kTYPE_INSTANCE_DYN:
    case CTypeCommun::kTYPE_INSTANCE_PTR: {
      auto* pclInstance = static_cast<CInstanceClasse*>(CMemoireKL::s_pLitPointeur(pby));
      if (!bInstanceValide(pclInstance)) return m_piGenerateur->vbEcritValeur(nullptr);
      // Registration must come before the recursion into the members, so that a cycle meets the
      // record again and ends. An instance shared by two members ends the writing in the same way,
      // even without a cycle.
      CSerialiseInstance* pcl = _pclSerialiseInstance(pclInstance, pclInstance->pclGetClasse(), 0);
      if (pcl == nullptr) return false;  // met a second time
      // The strong reference keeps the instance alive while its record exists, so its address
      // cannot pass to another instance and be mistaken for this one.
      if (!pcl->bDesigne()) pcl->SetInstanceClasse(pclInstance, CManipuleInstance::kREFERENCE_FORTE);
      return __bSerialiseObjetClasse(pclInstance->pclGetClasse(), pclInstance->pbyGetMembres());
    }
    case 111:
      return __bSerialiseDINO(static_cast<CObjetDINO*>(CMemoireKL::s_pLitPointeur(pby)));
    case CObjetAny::kTYPE_VARIANT: {
      auto* pi = static_cast<IObjetBase*>(CMemoireKL::s_pLitPointeur(pby));
      CObjetAny* pcl = pi != nullptr ? pi->vpclGetCObjetAny() : nullptr;
      if (pcl == nullptr) return m_piGenerateur->vbEcritValeur(nullptr);
      CSerialiseAnyJSON clVisiteur(m_pclVM, m_pclErreur, m_piGenerateur);
      const bool b = clVisiteur.bSerialise(pcl);
      pcl->vRelease();
      return b;
    }
    case kTYPE_POINT:
    case kTYPE_RECTANGLE: {
      static const wchar_t* const kNOMS[4] = {L"x", L"y", L"w", L"h"};
      const CNiveauEcritureJSON clNiveau(m_pclErreur);
      if (!clNiveau.bAccepte()) return false;
      const int nJeton = m_piGenerateur->vnDebutObjet();
      // A point takes the first two names and a rectangle all four, each a 32-bit integer in
      // sequence: 10, 20, 30, 40 give x 10, y 20, w 30, h 40. memcpy avoids assuming that pby is
      // aligned.
      for (int i = 0; i < (w == kTYPE_POINT ? 2 : 4); ++i) {
        i32 n;
        std::memcpy(&n, pby + 4 * i, sizeof n);
        m_piGenerateur->vEcritNomMembre(kNOMS[i]);
        m_piGenerateur->vEcritEntier(n);
      }
      m_piGenerateur->vFinObjet(nJeton);
      return true;
    }
    default:
      break;
  }
  const u8 nCode = static_cast<u8>(w & 0xFF);
  const bool bScalaire = (nCode >= 1 && nCode <= 14) || nCode == 16 || nCode == 17 || nCode == 19 ||
                         (nCode >= 24 && nCode <= 27) || nCode == 81 || nCode == 128 || nCode == 129;
  // Both tests count: a word of 0x0110 has the low byte 16, which is in the list, yet it is
  // refused because w is above 0xFF.
  if (!bScalaire || w > 0xFF) return __bErreurType(clType);
  CAny clValeur;
  switch (CMemoireKL::eConvToAny(pby, clType, clValeur, bPointeur != 0 ? CMemoireKL::kANY_NIVEAU : 0, m_pclErreur)) {
    case CMemoireKL::ECA_FAIT:
      return m_piGenerateur->vbEcritValeur(&clValeur);
    case CMemoireKL::ECA_NON_CONVERTI:
      return true;
    default:
      return false;
  }
}

bool CSerialiseJSON::__bSerialiseDINO(CObjetDINO* pclObjet) {
  if (pclObjet == nullptr) return m_piGenerateur->vbEcritValeur(nullptr);
  IObjetComposante* pi = pclObjet->vpiGetObjetComposante();
  if (pi == nullptr || !pclObjet->bSerialisationSpecifique(ISerialiseObjetComposante::FORMAT_JSON)) return __bErreurType(CTypeCommun(111));
  const CNiveauEcritureJSON clNiveau(m_pclErreur);
  if (!clNiveau.bAccepte()) return false;
  const int nJeton = m_piGenerateur->vnDebutObjet();
  // The enclosing object is opened and closed here, so the component writes only what lies inside
  // it. It is closed even when the component reports failure, which the result still carries.
  const bool b = pi->vbSerialise(this, m_pclErreur);
  m_piGenerateur->vFinObjet(nJeton);
  return b;
}

bool CSerialiseJSON::_vbSerialiseInstance(CClasseDINOExec*, CObjetDINO* pclObjet) { return __bSerialiseDINO(pclObjet); }

bool CSerialiseJSON::vbAvantSerialiseInstanceDINO(CClasseDINOExec*) { return __bErreurType(CTypeCommun(111)); }

unsigned int CSerialiseJSON::veVisite(const wchar_t* pszNom, IObjetBase* piElement) {
  vVisiteSousElement(pszNom, piElement);
  return 0;
}

void CSerialiseJSON::vVisiteSousElement(const wchar_t* pszNom, IObjetBase* piElement) {
  if (piElement == nullptr || m_pclVM == nullptr || m_piGenerateur == nullptr) return;
  IObjetComposante* pi = piElement->vpiGetIObjetComposante();
  if (pi == nullptr) return;
  CObjetDINO* pclObjet = CObjetDINO::s_pclGetKLObjetDINO(pi, 1);
  if (pclObjet != nullptr) {
    // The inner block makes st purge the level before pclObjet is released, and this happens even
    // when the push fails. The name is written only after a successful push, so a sub-element
    // without a default property value leaves no name behind.
    STNiveau st(m_pclVM);
    if (m_pclVM->bEmpileProprieteDefautDINO(pclObjet, &st.cl, nullptr, m_pclErreur)) {
      m_piGenerateur->vEcritNomMembre(pszNom);
      __bSerialise(st.cl.pbyGetValeur(), st.cl.clGetType(), 1);
    }
    pclObjet->vRelease();
  }
  pi->vRelease();
}

// ---- Reading ------------------------------------------------------------------------------------------------

bool CSerialiseJSON::vbDeserialiseClasseBase(int, CKLClass* pclBase, unsigned char*, ISourceAssociation*) {
  // Reading here does not go base by base: pclChercheMembre already finds base members by name, so
  // a call to this method is reported as an error.
  if (m_pclErreur != nullptr) {
    m_pclErreur->SetUserError(&gstMyModuleInfo0, kERREUR_CLASSE_BASE,
                              pclBase != nullptr ? pclBase->clGetNom().pszGet() : L"");
  }
  return false;
}

bool CSerialiseJSON::vbDeserialiseTableauAssociatif(CObjetAssociatif*) { return __bErreurType(CTypeCommun(62)); }
bool CSerialiseJSON::vbDeserialiseConteneur(CObjetConteneur*) { return __bErreurType(CTypeCommun(113)); }

bool CSerialiseJSON::vbDeserialiseTableau_USC(CObjetTableau* pclTableau) {
  if (pclTableau == nullptr || m_piCourant == nullptr) return false;
  if (pclTableau->nGetNbDim() > 1) return __bErreur(kERREUR_DIMENSIONS);
  // piTableau is a reference of its own: the loop replaces m_piCourant, so the array could no
  // longer be reached through it.
  ITableauJSON* piTableau = m_piCourant->vpiGetTableau();
  if (piTableau == nullptr) return __bErreur(kERREUR_PAS_TABLEAU);
  // The old contents go before the new allocation, so a failure further on does not bring them
  // back.
  pclTableau->LibereTout_USC(m_pclVM);
  const int nNombre = piTableau->vnGetNbElement();
  bool b = pclTableau->bAllocDynamique(1, &nNombre, pclTableau->eGetGenre(), nullptr, 1, m_pclVM, m_pclErreur);
  const CTypeCommun& clType = pclTableau->clGetTypeElement();
  const int nTaille = pclTableau->nGetTailleElement();
  for (int i = 0; b && i < nNombre; ++i) {
    IElementJSON* pi = piTableau->vpiGetElement(i);
    if (pi == nullptr) {
      b = false;
      break;
    }
    __SetElementCourant(pi);
    // The index is widened before the product: index 100000 with elements of 40000 bytes gives
    // 4000000000, beyond a 32-bit int.
    b = __bDeserialise(pclTableau->pbyGetStockage() + static_cast<i64>(i) * nTaille, clType);
  }
  piTableau->vRelease();
  return b;
}

bool CSerialiseJSON::_vbDeserialiseInstance() {
  // Having no record counts as success. Otherwise record 0 is the root and the only one read here;
  // nested values are filled through their slots by __bDeserialise.
  if (nGetNbInstance() == 0) return true;
  CSerialiseInstance* pcl = pclGetInstanceIndice(0);
  auto* pclClasse = dynamic_cast<CKLClass*>(pcl->pclGetClasseInstance());
  switch (pcl->eGetTypeInstance()) {
    case CSerialiseInstance::INSTANCE_STRUCTURE_STATIQUE:
      return __bDeserialiseObjet(static_cast<unsigned char*>(pcl->pGetMemoire()), pclClasse);
    case CSerialiseInstance::INSTANCE_STRUCTURE_DYNAMIQUE: {
      // If nothing is attached yet, the allocation attaches the structure and fills the slots
      // waiting for it before its members are read.
      if (!pcl->bDesigne() && !pcl->bAlloueObjetStructureDynamique(m_pclVM, m_pclErreur)) return false;
      CObjetStructureDynamique* pclStructure = pcl->pclGetStructure();
      if (pclStructure == nullptr) return false;
      return __bDeserialiseObjet(pclStructure->pbyGetMemoire(), pclClasse);
    }
    case CSerialiseInstance::INSTANCE_CLASSE: {
      if (pclClasse == nullptr) return __bErreurType(CTypeCommun(CTypeCommun::kTYPE_INSTANCE_PTR));
      if (!pcl->bDesigne() && !pcl->bAlloueInstanceClasse(pclClasse, m_pclVM, m_pclErreur)) return false;
      CInstanceClasse* pclInstance = pcl->pclGetInstance();
      if (pclInstance == nullptr) return false;
      return __bDeserialiseObjet(pclInstance->pbyGetMembres(), pclClasse);
    }
    case CSerialiseInstance::INSTANCE_DINO:
      return __bErreurType(CTypeCommun(111));
    default:
      return false;
  }
}

bool CSerialiseJSON::__bDeserialiseObjet(unsigned char* pby, CKLClass* pclClasse) {
  if (m_piCourant == nullptr || pby == nullptr || pclClasse == nullptr) return false;
  IObjetJSON* piObjet = m_piCourant->vpiGetObjet();
  if (piObjet == nullptr) return __bErreur(kERREUR_PAS_OBJET);
  bool b = true;
  // The JSON drives the loop, not the class: names unknown to the class are skipped, members
  // absent from the JSON keep their value, and a scalar given twice ends with the later one.
  for (int i = 0; b && i < piObjet->vnGetNbMembre(); ++i) {
    const wchar_t* pszNom = piObjet->vpszGetNomMembre(i);
    i64 nOffset = 0;
    CInfoMembre* pclMembre = pclChercheMembre(pclClasse, pszNom, nOffset);
    if (pclMembre == nullptr) continue;
    if (!CSerialiseClasse::s_bSerialiseMembre(pclMembre, CSerialiseClasse::kMODE_TOUS)) continue;
    IElementJSON* pi = piObjet->vpiGetMembre(i);
    if (pi == nullptr) continue;
    __SetElementCourant(pi);
    if (!__bDeserialise(pby + nOffset, pclMembre->clType)) {
      if (m_pclErreur != nullptr) {
        // Each level puts its message in front as the failure climbs, so the outermost member
        // comes first and the original cause last.
        m_pclErreur->AddUserMessageFirst(&gstMyModuleInfo0, kMSG_MEMBRE_JSON, pszNom, pclClasse->clGetNom().pszGet());
      }
      b = false;
    }
  }
  piObjet->vRelease();
  return b;
}

bool CSerialiseJSON::__bDeserialiseScalaire(unsigned char* pby, const CTypeCommun& clType) {
  CAny* pclValeur = m_piCourant->vpclGetValeur();
  if (pclValeur == nullptr) return __bErreur(kERREUR_PAS_VALEUR);
  // pSource points into the current element's value, which is not copied here, so m_piCourant must
  // not change before the conversion ends.
  const CTypeCommun clSource(pclValeur->nGetType());
  const void* pSource = pclValeur->pGetValeur();
  const u16 nCode = clType.nGetTypeBase();
  // Conversion codes below 100 count as success, so 0 and 99 pass while 104 is reported here and
  // becomes false. The functions that return a bool receive pclErreur themselves, and their result
  // is returned as it is.
  const auto Echec = [&](int n) {
    CVM::s_nTraiteErreurConversion(n, pSource, clSource, clType, m_pclVM, m_pclErreur);
    return false;
  };
  switch (nCode) {
    case 13:
      return CMemoireKL::bAffecteDECIMAL(pSource, clSource, pby, clType, 0, nullptr, m_pclVM, m_pclErreur);
    case 16: {
      const int n = CMemoireKL::nAffecteDSTRW(pSource, clSource, pby, clType, 0, nullptr, m_pclVM, m_pclErreur);
      return n < 100 || Echec(n);
    }
    case 17:
      return CMemoireKL::bAffecteCARA(pSource, clSource, pby, 0, nullptr, m_pclVM, m_pclErreur);
    case 19:
    case 23: {
      const int n = CMemoireKL::nAffecteDSTRA(pSource, clSource, pby, clType, 0, nullptr, m_pclVM, m_pclErreur);
      return n < 100 || Echec(n);
    }
    case 21: {
      const int n = CMemoireKL::nAffectePASCAL(pSource, clSource, pby, clType, 0, nullptr, m_pclVM, m_pclErreur);
      return n < 100 || Echec(n);
    }
    case 22: {
      const int n = CMemoireKL::nAffecteFIXE(pSource, clSource, pby, clType, 0, nullptr, m_pclVM, m_pclErreur);
      return n < 100 || Echec(n);
    }
    case 81:
      return CMemoireKL::bAffecteCARW(pSource, clSource, pby, 0, nullptr, m_pclVM, m_pclErreur);
    case 24: case 25: case 26: case 128: case 129: {
      CXYString<char> s;
      // Dates and times go through text, whatever type the JSON value has; a value that cannot
      // give text is reported as conversion error 104.
      if (pclValeur->__nFillString(&s, nullptr) >= 100) return Echec(104);
      const char* psz = s.pszGet();
      const int nLongueur = s.nGetLongueur();
      switch (nCode) {
        case 24: {
          // The whole buffer is copied, 8 characters and a final zero, so the destination needs
          // room for 9. Code 128 does the same with narrow characters; 25 and 129 take 9
          // characters and the zero, thus 10.
          wchar_t sz[9] = {};
          bConv_XML_DATE(psz, sz, 8);
          std::memcpy(pby, sz, sizeof sz);
          return true;
        }
        case 128: {
          char sz[9] = {};
          bConv_XML_DATE(psz, sz, 8);
          std::memcpy(pby, sz, sizeof sz);
          return true;
        }
        case 25: {
          wchar_t sz[10] = {};
          bConv_XML_HEURE(psz, sz, 9);
          std::memcpy(pby, sz, sizeof sz);
          return true;
        }
        case 129: {
          char sz[10] = {};
          bConv_XML_HEURE(psz, sz, 9);
          std::memcpy(pby, sz, sizeof sz);
          return true;
        }
        default:
          (void)nLongueur;
          return bConv_XML_DATEHEURE(psz, reinterpret_cast<CDateTimeBase*>(pby));
      }
    }
    default: {
      const int n = CVM::s_nConvertirDepassement(pSource, clSource, pby, clType, 0, nullptr, m_pclVM, m_pclErreur);
      return n < 100 || Echec(n);
    }
  }
}

bool CSerialiseJSON::__bDeserialisePointRectangle(unsigned char* pby, const CTypeCommun& clType) {
  static const wchar_t* const kNOMS[4] = {L"x", L"y", L"w", L"h"};
  static const wchar_t* const kNOMS_STD[4] = {L"X", L"Y", L"W", L"H"};
  IObjetJSON* piObjet = m_piCourant->vpiGetObjet();
  if (piObjet == nullptr) return __bErreurType(clType);
  const int nNombre = clType.nGetTypeBase() == kTYPE_POINT ? 2 : 4;
  i32 an[4] = {};
  bool b = true;
  for (int i = 0; b && i < nNombre; ++i) {
    IElementJSON* pi = piObjet->vpiGetMembreNom(CNomStandardStatique(kNOMS[i], kNOMS_STD[i]));
    CAny* pclValeur = pi != nullptr ? pi->vpclGetValeur() : nullptr;
    // The integer is read before pi is released, as pclValeur was obtained from it. A missing
    // name, such as w for a rectangle, ends the loop with an error.
    b = pclValeur != nullptr && pclValeur->nGetINT(&an[i]) == 0;
    if (pi != nullptr) pi->vRelease();
  }
  piObjet->vRelease();
  if (!b) return __bErreurType(clType);
  // The numbers are gathered in an first, so a failure leaves the destination untouched. A point
  // copies 8 bytes and a rectangle 16.
  std::memcpy(pby, an, sizeof(i32) * static_cast<std::size_t>(nNombre));
  return true;
}

bool CSerialiseJSON::__bDeserialise(unsigned char* pby, const CTypeCommun& clType) {
  if (m_piCourant == nullptr || pby == nullptr) return false;
  const u16 w = clType.wGetTypeMasque();
  switch (w) {
    case 36:
      return __bDeserialiseObjet(pby, dynamic_cast<CKLClass*>(clType.pclGetTypeStructure()));
    case CTypeCommun::kTYPE_STRUCTURE_DYN: {
      auto* pclStructure = static_cast<CObjetStructureDynamique*>(CMemoireKL::s_pLitPointeur(pby));
      if (m_piCourant->vbEstNull()) {
        CSerialiseInstance::s_VideReference(pby, w, nullptr, m_pclVM);
        return true;
      }
      auto* pclClasse = dynamic_cast<CKLClass*>(clType.pclGetTypeStructure());
      // A structure that has no memory cannot be filled, so the slot gives it up and goes through
      // the allocation below.
      if (pclStructure != nullptr && pclStructure->pbyGetMemoire() == nullptr) {
        CSerialiseInstance::s_VideReference(pby, w, nullptr, m_pclVM);
        pclStructure = nullptr;
      }
      if (pclStructure == nullptr) {
        pclStructure = CObjetStructureDynamique::s_pclAlloueStructureDynamique(pclClasse, m_pclVM, m_pclErreur);
        if (pclStructure == nullptr) return false;
        // The slot takes over the allocation's own reference, so there is neither a vAddRef nor a
        // release here, unlike the class case below.
        CMemoireKL::s_EcritPointeur(pby, pclStructure);
      }
      return __bDeserialiseObjet(pclStructure->pbyGetMemoire(),
                                 pclClasse != nullptr ? pclClasse : pclStructure->pclGetClasse());
    }
    case 37:
    case CTypeCommun::kTYPE_INSTANCE_DYN:
    case CTypeCommun::kTYPE_INSTANCE_PTR: {
      if (m_piCourant->vbEstNull()) {
        // 37 serves for all three codes, because s_VideReference only separates the dynamic
        // structure from the rest.
        CSerialiseInstance::s_VideReference(pby, 37, nullptr, m_pclVM);
        return true;
      }
      auto* pclClasse = dynamic_cast<CKLClass*>(clType.pclGetTypeStructure());
      auto* pclInstance = static_cast<CInstanceClasse*>(CMemoireKL::s_pLitPointeur(pby));
      // A valid instance is filled in place, so its other holders see the new values. Otherwise a
      // new instance takes the slot, which needs a declared class to know what to create.
      if (!bInstanceValide(pclInstance)) {
        if (pclClasse == nullptr) return __bErreurType(clType);
        CInstanceClasse* pclNouvelle = m_pclVM != nullptr ? m_pclVM->pclAlloueInstanceClasse(pclClasse)
                                                          : pclClasse->pclInitInstance(1, L"", nullptr, m_pclErreur);
        if (pclNouvelle == nullptr) return false;
        // The slot's reference is added and the old instance released here; only after that can
        // the allocation's reference be returned without losing the new instance.
        CSerialiseInstance::s_ReferenceDirecte(pby, pclNouvelle, nullptr, m_pclVM);
        CKLClass::s_bLibereInstance(pclNouvelle, 0, m_pclVM);  // the slot holds it now
        pclInstance = pclNouvelle;
      }
      return __bDeserialiseObjet(pclInstance->pbyGetMembres(), pclClasse != nullptr ? pclClasse : pclInstance->pclGetClasse());
    }
    case CTypeCommun::kTYPE_TABLEAU_DYN: {
      auto* pclTableau = static_cast<CObjetTableau*>(CMemoireKL::s_pLitPointeur(pby));
      XISectionCritiqueRelease clSection;
      // Reading asks for access 3 where writing asks for 1, and a refusal is an error here rather
      // than a null value.
      if (CObjetTableau::s_eValideAcces(pclTableau, 3, clSection, m_pclVM, m_pclErreur) != 0) {
        return __bErreurType(clType, pby);
      }
      return pclTableau->bDeserialise_USC(this);
    }
    case kTYPE_POINT:
    case kTYPE_RECTANGLE:
      return __bDeserialisePointRectangle(pby, clType);
    default:
      break;
  }
  const u8 nCode = static_cast<u8>(w & 0xFF);
  // This list is wider than the one in __bSerialise: codes 21 to 23 are accepted too, and
  // __bDeserialiseScalaire has a case for each.
  const bool bScalaire = w <= 0xFF && ((nCode >= 1 && nCode <= 14) || nCode == 16 || nCode == 17 || nCode == 19 ||
                                       (nCode >= 21 && nCode <= 27) || nCode == 81 || nCode == 128 || nCode == 129);
  if (!bScalaire) return __bErreurType(clType, pby);
  return __bDeserialiseScalaire(pby, clType);
}

bool CSerialiseJSON::vbDeserialiseSpecifique(CObjetDINO* pclObjet) {
  if (pclObjet == nullptr || m_piCourant == nullptr) return false;
  IObjetJSON* piObjet = m_piCourant->vpiGetObjet();
  // An element that is not an object counts as success and leaves the component unread.
  if (piObjet == nullptr) return true;
  if (m_piObjetCourant != nullptr) m_piObjetCourant->vRelease();
  // vpiGetObjetJSON hands out this object while the component reads itself, so it is set before
  // vbDeserialise and cleared after it.
  m_piObjetCourant = piObjet;
  IObjetComposante* pi = pclObjet->vpiGetObjetComposante();
  const bool b = pi != nullptr && pi->vbDeserialise(this, m_pclErreur);
  m_piObjetCourant->vRelease();
  m_piObjetCourant = nullptr;
  return b;
}

}  // namespace vj
