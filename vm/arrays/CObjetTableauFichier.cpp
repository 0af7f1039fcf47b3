// A data file into an array: the array emptied (its columns kept), then one
// row per record of the file, read from the first to the last, each row's
// structure, instance or native object taking the record's items by the
// object mapping between the file and the element's class.
//
// Where a row's values go, by element type:
//   36          the structure in the row itself;
//   37          the instance the row refers to (a new one when it refers
//               to none);
//   4132        a new dynamic structure made in the row;
//   4133        a new instance of the class made in the row;
//   111         the native object the row holds;
//   4207        a new native object made in the row.
#include "util/errors/CXError.h"
#include "vm/Source/CVM.h"
#include "vm/arrays/CObjetTableau.h"
#include "vm/classes/CConstruitElementMappingObjet.h"
#include "vm/classes/CKLClass.h"
#include "vm/classes/CMappingObjet.h"
#include "vm/components/CObjetDINO.h"
#include "vm/context/CContexteQB.h"
#include "vm/context/CElementConstructionMappingObjetFichier.h"
#include "vm/context/CParcoursFichierQB.h"
#include "vm/objects/CObjetStructureDynamique.h"
#include "vm/objects/CServicesValeurVM.h"
#include "vm/types/CMemoireKL.h"
#include "vm/variables/CInstanceClasse.h"

namespace vj {

namespace {

constexpr u16 kTYPE_STRUCTURE = 36;
constexpr u16 kTYPE_CLASSE = 37;
constexpr u16 kTYPE_DINO = 111;
constexpr u16 kTYPE_STRUCTURE_DYN = 4132;
constexpr u16 kTYPE_CLASSE_DYN = 4133;
constexpr u16 kTYPE_DINO_DYN = 4207;

// The reads of a file browse.
constexpr int kLU = 0;
constexpr int kFIN = 1;

bool bTypePrisEnCharge(u16 w) {
  return w == kTYPE_STRUCTURE || w == kTYPE_CLASSE || w == kTYPE_STRUCTURE_DYN || w == kTYPE_CLASSE_DYN ||
         w == kTYPE_DINO || w == kTYPE_DINO_DYN;
}

// The row's target made ready (created for the dynamic kinds) and handed to
// the mapping constructor. False with the error.
bool bPrepareCible(unsigned char* pby, const CTypeCommun& clType, const CListeAttributCommun* pclAttributs,
                   CConstruitElementMappingObjet& clCible, CVM* pclVM, CXError* pclErreur) {
  const u16 w = clType.wGetTypeMasque();
  CBaseTypeStructure* pclDescription = clType.pclGetTypeStructure();
  auto* pclClasse = dynamic_cast<CKLClass*>(pclDescription);
  int e = CConstructeurGenerique::VUE_NON_PRISE;
  switch (w) {
    case kTYPE_STRUCTURE:
      e = clCible.veObjetStructureStatique(pby, pclDescription);
      break;
    case kTYPE_CLASSE:
    case kTYPE_CLASSE_DYN: {
      if (CMemoireKL::s_pLitPointeur(pby) == nullptr || w == kTYPE_CLASSE_DYN) {
        if (pclClasse == nullptr || !pclClasse->bInitialiseInstance(pby, 1, L"", pclAttributs, nullptr, pclVM, pclErreur)) {
          return false;
        }
      }
      e = clCible.eObjetClasse(static_cast<CInstanceClasse*>(CMemoireKL::s_pLitPointeur(pby)));
      break;
    }
    case kTYPE_STRUCTURE_DYN: {
      CObjetStructureDynamique* pcl =
          pclClasse != nullptr ? CObjetStructureDynamique::s_pclAlloueStructureDynamique(pclClasse, pclVM, pclErreur)
                               : nullptr;
      if (pcl == nullptr) return false;
      CMemoireKL::TermMemoire(pby, clType, nullptr, 0, 0, pclVM);
      CMemoireKL::s_EcritPointeur(pby, pcl);  // the row takes the new structure's reference
      e = clCible.eObjetStructureDynamique(pcl);
      break;
    }
    case kTYPE_DINO_DYN: {
      if (pclVM == nullptr || pclDescription == nullptr) return false;
      void* p = gpclServicesValeur->vpCreeObjetDINO(pclDescription, pclAttributs, pclVM, pclVM->pclGetErreur());
      if (p == nullptr) {
        if (pclErreur != nullptr && pclErreur != pclVM->pclGetErreur()) pclErreur->Copy(pclVM->pclGetErreur());
        return false;
      }
      CMemoireKL::TermMemoire(pby, clType, nullptr, 0, 0, pclVM);
      CMemoireKL::s_EcritPointeur(pby, p);
      e = clCible.eObjetDINO(static_cast<CObjetDINO*>(p));
      break;
    }
    case kTYPE_DINO:
      e = clCible.eObjetDINO(static_cast<CObjetDINO*>(CMemoireKL::s_pLitPointeur(pby)));
      break;
    default:
      break;
  }
  return e == CConstructeurGenerique::VUE_FAITE && clCible.pclGetElement() != nullptr;
}

}  // namespace

bool CObjetTableau::bFichierVersTableau_USC(const wchar_t* pszFichier, CVM* pclVM, CXError* pclErreur) {
  const CTypeCommun& clType = clGetTypeElement();
  if (!bTypePrisEnCharge(clType.wGetTypeMasque())) return true;
  if (pclVM == nullptr) return false;
  CExecContexteQB* pclContexte = pclVM->pclCreeContexteQB(pclErreur);
  if (pclContexte == nullptr) return false;
  const wchar_t* psz = pszFichier != nullptr ? pszFichier : L"";
  CElementConstructionMappingObjetFichier clFichier(pclContexte, psz, nullptr, pclVM, pclErreur);
  if (!bSupprimeTout_USC(1, pclVM, pclErreur)) return false;
  CParcoursFichierQB clParcours(pclContexte, psz, nullptr, pclVM, pclErreur);
  for (int e = clParcours.eHLitPremier(); e != kFIN; e = clParcours.eHLitSuivant()) {
    if (e != kLU) return false;
    unsigned char* pby = __pbyInsereElements_USC(-1, 1, pclVM, pclErreur);
    if (pby == nullptr) return false;
    CConstruitElementMappingObjet clCible(pclVM, pclErreur, 0);
    if (!bPrepareCible(pby, clType, &clGetAttributs(), clCible, pclVM, pclErreur)) return false;
    COperationMappingObjet clOperation(pclContexte, pclVM, pclErreur);
    clOperation.m_pclDestination = clCible.pclGetObjet();
    clOperation.m_pbyDestination = clCible.pbyGetMemoire();
    if (pclVM->clGetManagerMappingObjet().eConstruitOperation(clOperation, clFichier, *clCible.pclGetElement()) !=
            CElementConstructionMappingObjet::kDESCRIPTION_FAITE ||
        !clOperation.bExecute()) {
      return false;
    }
  }
  return true;
}

u32 CObjetTableau::veFichierVersTableau_USC(const wchar_t* pszFichier, CVM* pclVM, CXError* pclErreur) {
  XISectionCritiqueRelease clSection;
  if (s_eValideAcces(this, kDEMANDE_ERREUR | kDEMANDE_ECRITURE, clSection, pclVM, pclErreur) != 0) return kVE_ECHEC;
  return bFichierVersTableau_USC(pszFichier, pclVM, pclErreur) ? kVE_FAIT : kVE_ECHEC;
}

}  // namespace vj
