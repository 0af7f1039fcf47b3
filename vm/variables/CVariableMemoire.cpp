// What a variable's memory holds, apart from assignment and push: the
// address of the value for native calls, its size as the language sees it,
// the explicit release of dynamic objects, the null test, the raw byte
// forms (BIN and formatted), the raw image of simple values as a BIN
// block, the comparison of a dynamic array with a list of values and the
// filling of an instance holder.
//
// Each operation holds the variable's own mutex for its whole run (the raw
// image and the instance holder excepted) and, with a standard property
// selected, answers with the root behaviour. Arrays are read through their
// own section, released before the operation returns.
#include <algorithm>
#include <cstring>

#include "util/any/CAny.h"
#include "util/errors/CXError.h"
#include "util/strings/CKLBIN.h"
#include "util/strings/CXYString.h"
#include "util/strings/StrBlock.h"
#include "vm/Source/CVM.h"
#include "vm/Source/VMstack.h"
#include "vm/classes/CKLClass.h"
#include "vm/classes/CManipuleInstance.h"
#include "vm/module/ErrorDef0.h"
#include "vm/objects/CObjetStructureDynamique.h"
#include "vm/types/CKLCommunArray.h"
#include "vm/types/CMemoireKL.h"
#include "vm/types/CServicesValeur.h"
#include "vm/variables/CInfoEx.h"
#include "vm/variables/CInfoVariable.h"
#include "vm/variables/CInstanceClasse.h"
#include "vm/variables/CVariable.h"

namespace vj {

extern const _stMyModuleInfo gstMyModuleInfo0;

namespace {

constexpr u16 kTYPE_TABLEAU_DYN = CTypeCommun::kTYPE_TABLEAU_DYN;
// The state flags of an instance that it cannot be used with: its
// destructor has finished (0x02), an error instance (0x04).
constexpr int kETAT_FIN = 0x06;

bool bErreur(CXError* pclErreur, unsigned int nErreur, const wchar_t* psz = nullptr) {
  if (pclErreur == nullptr) return false;
  if (psz != nullptr) pclErreur->SetUserError(&gstMyModuleInfo0, nErreur, psz);
  else pclErreur->SetUserError(&gstMyModuleInfo0, nErreur);
  return false;
}

bool bInstance(u16 w) { return w == 37 || w == 0x1025 || w == 0x4025; }

}  // namespace

bool CVariable::vbGetAdresse(unsigned char*& pbyAdresse, CVM* pclVM, CXError* pclErreur) {
  const CVerrouInfoEx clVerrou(m_pclInfoEx);
  if (!__bSansPropriete()) return false;
  static const wchar_t kszVideW[1] = {0};
  static const char kszVideA[1] = {0};
  const u16 w = m_clType.wGetTypeMasque();
  const bool bDynamique = m_clType.dwGetExtra() == 0;
  switch (w) {
    case 16: case 20:
      if (w == 20 || bDynamique) {
        const auto& s = *reinterpret_cast<const CXYString<wchar_t>*>(m_pbyMemoire);
        pbyAdresse = reinterpret_cast<unsigned char*>(const_cast<wchar_t*>(s.bEstVide() ? kszVideW : s.pszGet()));
        return true;
      }
      break;
    case 19: case 134:
      if (w == 134 || bDynamique) {
        const auto& s = *reinterpret_cast<const CXYString<char>*>(m_pbyMemoire);
        pbyAdresse = reinterpret_cast<unsigned char*>(const_cast<char*>(s.bEstVide() ? kszVideA : s.pszGet()));
        return true;
      }
      break;
    case 28:
      if (bDynamique) {
        pbyAdresse = const_cast<unsigned char*>(reinterpret_cast<const CKLBIN*>(m_pbyMemoire)->pbyGet());
        return true;
      }
      break;
    case 31:
      pbyAdresse = static_cast<unsigned char*>(reinterpret_cast<CAny*>(m_pbyMemoire)->pGetValeur());
      return true;
    case kTYPE_TABLEAU_DYN: {
      void* pTableau = CMemoireKL::s_pLitPointeur(m_pbyMemoire);
      pbyAdresse = nullptr;
      if (pTableau != nullptr && gpclServicesValeur->veValideAcces(w, pTableau, 0, pclVM, nullptr) == 0) {
        pbyAdresse = gpclServicesValeur->vpbyGetDonneesTableau(pTableau);
        gpclServicesValeur->vFinAcces(w, pTableau);
      }
      return true;
    }
    default:
      if (bInstance(w)) {
        // The instance's address operator: its members, never its header;
        // none for an instance freed or in error.
        pbyAdresse = CInstanceClasse::s_byOperateurAdresse(
            static_cast<CInstanceClasse*>(CMemoireKL::s_pLitPointeur(m_pbyMemoire)));
        return true;
      }
      break;
  }
  (void)pclErreur;
  pbyAdresse = m_pbyMemoire;
  return true;
}

int CVariable::vnGetSize(CVM* pclVM, CXError* pclErreur) {
  const CVerrouInfoEx clVerrou(m_pclInfoEx);
  if (!__bSansPropriete()) return CObjetAvecProprieteStandard::vnGetSize(pclVM, pclErreur);
  const u16 w = m_clType.wGetTypeMasque();
  switch (w) {
    case 17: return 1;
    case 81: return 4;
    case 21: return static_cast<int>(m_clType.dwGetExtra());
    case 23: return static_cast<int>(m_clType.dwGetExtra()) - 1;
    case 34: return s_nGetNbElementFixe(m_clType);
    case kTYPE_TABLEAU_DYN: {
      void* pTableau = CMemoireKL::s_pLitPointeur(m_pbyMemoire);
      if (pTableau == nullptr || gpclServicesValeur->veValideAcces(w, pTableau, 0, pclVM, nullptr) != 0) return 0;
      const int n = gpclServicesValeur->vnGetNbElementTableau(pTableau);
      gpclServicesValeur->vFinAcces(w, pTableau);
      return n;
    }
    case 111: case 0x106F:
      return gpclServicesValeur->vnGetDimensionObjet(w, CMemoireKL::s_pLitPointeur(m_pbyMemoire));
    default:
      if (bInstance(w)) {
        void* pInstance = CMemoireKL::s_pLitPointeur(m_pbyMemoire);
        if (pInstance == nullptr || (gpclServicesValeur->veGetEtatInstance(pInstance) & kETAT_FIN) != 0) return 0;
        return gpclServicesValeur->vnGetDimensionObjet(37, pInstance);
      }
      return CObjetAvecProprieteStandard::vnGetSize(pclVM, pclErreur);
  }
}

bool CVariable::vbLibereDynamique(CVM* pclVM, CXError* pclErreur) {
  const CVerrouInfoEx clVerrou(m_pclInfoEx);
  const u16 w = m_clType.wGetTypeMasque();
  if (!__bSansPropriete()) return bErreur(pclErreur, ERR_VM_LIBERATION);
  void* p = CMemoireKL::s_pLitPointeur(m_pbyMemoire);
  if (bInstance(w) || w == 111 || w == 0x106F || w == CTypeCommun::kTYPE_STRUCTURE_DYN) {
    if (p == nullptr) return true;
    const bool b = gpclServicesValeur->vbLibereInstanceDynamique(w, p, pclVM, pclErreur);
    if (bInstance(w)) CKLClass::s_ReferenceDirectNull(m_pbyMemoire);
    else std::memset(m_pbyMemoire, 0, sizeof(void*));
    return b;
  }
  if (w == kTYPE_TABLEAU_DYN) {
    if (p == nullptr) return true;
    if (!gpclServicesValeur->vbTableauDynamique(p)) return bErreur(pclErreur, ERR_VM_LIBERATION_TABLEAU);
    std::memset(m_pbyMemoire, 0, sizeof(void*));
    gpclServicesValeur->vbRAZTableau(p, pclVM, nullptr);
    gpclServicesValeur->vLibereReference(w, p, pclVM);
    return true;
  }
  return bErreur(pclErreur, ERR_VM_LIBERATION);
}

bool CVariable::vbIsNull(signed char& bNull, CVM* pclVM, CXError* pclErreur) {
  const CVerrouInfoEx clVerrou(m_pclInfoEx);
  if (!__bSansPropriete()) return CObjetAvecProprieteStandard::vbIsNull(bNull, pclVM, pclErreur);
  return CMemoireKL::bOperateurIsNull(m_pbyMemoire, m_clType, bNull, 1, pclVM, pclErreur);
}

bool CVariable::vbConversionBinaire(CKLBIN* pclBinaire, CVM* pclVM, CXError* pclErreur) {
  if (!__bSansPropriete()) return CObjetAvecProprieteStandard::vbConversionBinaire(pclBinaire, pclVM, pclErreur);
  const u16 w = m_clType.wGetTypeMasque();
  const u32 nExtra = m_clType.dwGetExtra();
  int n = -1;
  const unsigned char* pby = m_pbyMemoire;
  switch (w) {
    case 1: case 2: case 6: case 17: n = 1; break;
    case 3: case 7: n = 2; break;
    case 4: case 8: case 11: case 14: case 81: n = 4; break;
    case 5: case 9: case 12: case 26: case 27: n = 8; break;
    case 10: n = 10; break;
    case 24: n = 36; break;
    case 25: n = 40; break;
    case 128: n = 9; break;
    case 129: n = 10; break;
    case 16:
      if (nExtra != 0) {
        n = static_cast<int>(4 * nExtra);
      } else {
        const auto& s = *reinterpret_cast<const CXYString<wchar_t>*>(m_pbyMemoire);
        static const wchar_t kVide[1] = {0};
        pby = reinterpret_cast<const unsigned char*>(s.bEstVide() ? kVide : s.pszGet());
        n = (s.bEstVide() ? 0 : s.nGetLongueur() * 4) + 4;
      }
      break;
    case 19:
      if (nExtra != 0) {
        n = static_cast<int>(nExtra);
      } else {
        const auto& s = *reinterpret_cast<const CXYString<char>*>(m_pbyMemoire);
        static const char kVide[1] = {0};
        pby = reinterpret_cast<const unsigned char*>(s.bEstVide() ? kVide : s.pszGet());
        n = (s.bEstVide() ? 0 : s.nGetLongueur()) + 1;
      }
      break;
    case 28:
      if (nExtra != 0) {
        n = static_cast<int>(nExtra);
      } else {
        pclBinaire->Assign(reinterpret_cast<const CKLBIN*>(m_pbyMemoire), -1);
        return true;
      }
      break;
    default:
      return CObjetAvecProprieteStandard::vbConversionBinaire(pclBinaire, pclVM, pclErreur);
  }
  pclBinaire->nAssign(pby, n, 0);
  return true;
}

bool CVariable::vbRecupereBIN(const unsigned char** ppby, unsigned long* pnTaille, CVM* pclVM, CXError* pclErreur) {
  const CVerrouInfoEx clVerrou(m_pclInfoEx);
  const u16 w = m_clType.wGetTypeMasque();
  const u32 nExtra = m_clType.dwGetExtra();
  if (__bSansPropriete() && (w == 19 || w == 28)) {
    if (nExtra != 0) {
      *ppby = m_pbyMemoire;
      *pnTaille = nExtra;
    } else if (w == 19) {
      const auto& s = *reinterpret_cast<const CXYString<char>*>(m_pbyMemoire);
      static const char kVide[1] = {0};
      *ppby = reinterpret_cast<const unsigned char*>(s.bEstVide() ? kVide : s.pszGet());
      *pnTaille = s.bEstVide() ? 0 : static_cast<unsigned long>(s.nGetLongueur());
    } else {
      const auto& b = *reinterpret_cast<const CKLBIN*>(m_pbyMemoire);
      *ppby = b.pbyGet();
      *pnTaille = b.pbyGet() != nullptr ? static_cast<unsigned long>(b.nGetTaille()) : 0;
    }
    return true;
  }
  return CObjetAvecProprieteStandard::vbRecupereBIN(ppby, pnTaille, pclVM, pclErreur);
}

bool CVariable::vbRecupereFormat(const unsigned char** ppby, unsigned long* pnTaille, const wchar_t* pszFormat,
                                 CVM* pclVM, CXError* pclErreur) {
  const u16 w = m_clType.wGetTypeMasque();
  if (__bSansPropriete() && (w == 19 || w == 28)) return vbRecupereBIN(ppby, pnTaille, pclVM, pclErreur);
  return CObjetAvecProprieteStandard::vbRecupereFormat(ppby, pnTaille, pszFormat, pclVM, pclErreur);
}

bool CVariable::vbAffecteBIN(const unsigned char* pby, unsigned long nTaille, CVM* pclVM, CXError* pclErreur) {
  const CVerrouInfoEx clVerrou(m_pclInfoEx);
  const u16 w = m_clType.wGetTypeMasque();
  const u32 nExtra = m_clType.dwGetExtra();
  if (__bSansPropriete() && (w == 19 || w == 28)) {
    if (nTaille > 0x7FFFFFFFul) nTaille = 0x7FFFFFFFul;
    if (nExtra != 0) {
      // An inline text keeps at most its capacity, then a zero; an inline
      // buffer no terminator. The capacity of a text counts its terminator
      // apart.
      const unsigned long n = std::min<unsigned long>(nTaille, nExtra);
      if (n > 0) std::memmove(m_pbyMemoire, pby, n);
      if (w == 19) m_pbyMemoire[n] = 0;
      return true;
    }
    if (w == 19) {
      auto& s = *reinterpret_cast<CXYString<char>*>(m_pbyMemoire);
      CXYString<char> clNouveau;
      if (clNouveau.nAffecteConversion(reinterpret_cast<const char*>(pby), static_cast<int>(nTaille)) != 0) {
        return bErreur(pclErreur, ERR_VM_MEMOIRE_OPERATION);
      }
      s = std::move(clNouveau);
      return true;
    }
    CKLBIN clNouveau;
    if (clNouveau.nAssign(pby, static_cast<int>(nTaille), 0) != 0) return bErreur(pclErreur, ERR_VM_MEMOIRE_OPERATION);
    *reinterpret_cast<CKLBIN*>(m_pbyMemoire) = std::move(clNouveau);
    return true;
  }
  return CObjetAvecProprieteStandard::vbAffecteBIN(pby, nTaille, pclVM, pclErreur);
}

bool CVariable::vbAffecteFormat(const unsigned char* pby, unsigned long nTaille, const wchar_t* pszFormat, CVM* pclVM,
                                CXError* pclErreur) {
  const u16 w = m_clType.wGetTypeMasque();
  if (__bSansPropriete() && (w == 19 || w == 28)) return vbAffecteBIN(pby, nTaille, pclVM, pclErreur);
  return CObjetAvecProprieteStandard::vbAffecteFormat(pby, nTaille, pszFormat, pclVM, pclErreur);
}

int CVariable::veCompareTableauValeur(const STTabAny& tabValeurs, CTString* pclTexte, CVM* pclVM, CXError* pclErreur) {
  const CVerrouInfoEx clVerrou(m_pclInfoEx);
  if (!__bSansPropriete() || m_clType.wGetTypeMasque() != kTYPE_TABLEAU_DYN) return 0;
  return gpclServicesValeur->veCompareTableauValeur(CMemoireKL::s_pLitPointeur(m_pbyMemoire), tabValeurs, pclTexte,
                                                    pclVM, pclErreur);
}

// ---- Instance holders -----------------------------------------------------------------------------------

bool CVariable::s_bCreeInstance(CManipuleInstance& clInstance, unsigned char* pbyMemoire, const CTypeCommun& clType,
                                const CInfoVariable& clInfo, CXError* pclErreur) {
  const u16 w = clType.wGetTypeMasque();
  CTString clNom;
  switch (w) {
    case 35:
      clInstance.SetInstanceVariableComposee(pbyMemoire, clType.pclGetTypeStructure());
      return true;
    case 36:
      clInstance.SetInstanceStructureStatique(pbyMemoire, clType.pclGetTypeStructure());
      return true;
    case 37: case 0x1025: case 0x4025: {
      if (pbyMemoire == nullptr) {
        if (pclErreur != nullptr) {
          pclErreur->SetUserError(&gstMyModuleInfo0, ERR_VM_INSTANCE_INEXISTANTE, clInfo.pszGetNom());
        }
        return false;
      }
      auto* pclInstance = static_cast<CInstanceClasse*>(CMemoireKL::s_pLitPointeur(pbyMemoire));
      CKLManipClass* pclManipulateur = nullptr;
      std::memcpy(&pclManipulateur, pbyMemoire + sizeof(void*), sizeof pclManipulateur);
      if (CInstanceClasse::s_eVerifieValidite(pclInstance, 0, &clInfo, pclErreur) != CInstanceClasse::ETAT_UTILISABLE) {
        return false;
      }
      clInstance._SetInstanceClasse(pclInstance, pclManipulateur, CManipuleInstance::kREFERENCE_FORTE);
      return true;
    }
    case 111: case 0x106F:
      return gpclServicesValeur->vbCreeInstanceDINO(clInstance, CMemoireKL::s_pLitPointeur(pbyMemoire), nullptr,
                                                    pclErreur);
    case CTypeCommun::kTYPE_STRUCTURE_DYN: {
      auto* pcl = static_cast<CObjetStructureDynamique*>(CMemoireKL::s_pLitPointeur(pbyMemoire));
      if (pcl != nullptr) {
        clInstance.SetObjetStructureDynamique(pcl);
        return true;
      }
      clInfo.ConstruitNomComplet(&clNom);
      CVM::s_RemplitErreurObjetDynamique(pclErreur, ERR_VM_OBJET_NON_ALLOUE, clNom.pszGet());
      return false;
    }
    default:
      clInfo.ConstruitNomComplet(&clNom);
      if (pclErreur != nullptr) pclErreur->SetUserError(&gstMyModuleInfo0, ERR_VM_INSTANCE, clNom.pszGet());
      return false;
  }
}

bool CVariable::vbCreeInstance(CManipuleInstance& clInstance, CVM* pclVM, CXError* pclErreur) {
  if (!__bSansPropriete()) return CObjetAvecProprieteStandard::vbCreeInstance(clInstance, pclVM, pclErreur);
  const CInfoVariable clInfo(pszGetNomVariable());
  return s_bCreeInstance(clInstance, m_pbyMemoire, m_clType, clInfo, pclErreur);
}

// ---- The array held ------------------------------------------------------------------------------------------

void* CVariable::__pclGetTableau(unsigned int nOptions, CXError* pclErreur) const {
  constexpr u16 kTABLEAU = CTypeCommun::kTYPE_TABLEAU_DYN;
  void* p = CMemoireKL::s_pLitPointeur(m_pbyMemoire);
  if (p == nullptr) {
    if ((nOptions & 3) == 1) {
      if (pclErreur != nullptr) pclErreur->SetUserError(&gstMyModuleInfo0, ERR_VM_VARIABLE_INDISPONIBLE, m_clNom.pszGet());
      return nullptr;
    }
    if ((nOptions & 3) != 2) return nullptr;
    p = gpclServicesValeur->vpCreeTableauAutomatique(m_clType, m_pclAttributs, nullptr, pclErreur);
    if (p == nullptr) return nullptr;
    CMemoireKL::s_EcritPointeur(m_pbyMemoire, p);
  }
  if ((nOptions & 0x4) != 0) gpclServicesValeur->vAjouteReference(kTABLEAU, p);
  return p;
}

void* CVariable::pclAlloueTableauAssociatif(int n) {
  constexpr u16 kASSOCIATIF = 62;
  if (m_clType.wGetTypeMasque() != kASSOCIATIF || m_pbyMemoire == nullptr) return nullptr;
  void* p = gpclServicesValeur->vpAlloueAssociatif(m_clType.pclGetTypeStructure(), n);
  if (p == nullptr) return nullptr;
  // The array held before is let go: the memory holds one reference only.
  if (void* pAncien = CMemoireKL::s_pLitPointeur(m_pbyMemoire); pAncien != nullptr) {
    gpclServicesValeur->vLibereReference(kASSOCIATIF, pAncien, nullptr);
  }
  CMemoireKL::s_EcritPointeur(m_pbyMemoire, p);
  return p;
}

// ---- Generic construction ----------------------------------------------------------------------------------

int CVariableSpecial::veConstruitGenerique(CConstructeurGenerique* pclConstructeur, CVM* pclVM, CXError* pclErreur) {
  const CVerrouInfoEx clVerrou(m_pclInfoEx);
  if (!__bSansPropriete()) return CObjetAvecProprieteStandard::veConstruitGenerique(pclConstructeur, pclVM, pclErreur);
  const u16 w = m_clType.wGetTypeMasque();
  switch (w) {
    case 37:
    case 0x1025:
    case 0x4025:
    case 111:
    case 0x106F:
    case CTypeCommun::kTYPE_STRUCTURE_DYN:
    case CTypeCommun::kTYPE_TABLEAU_DYN:
    case 62:
    case 113: {
      void* pObjet = CMemoireKL::s_pLitPointeur(m_pbyMemoire);
      if (w == 113 && pObjet == nullptr) {
        if (pclErreur != nullptr) pclErreur->SetUserError(&gstMyModuleInfo0, ERR_VM_VARIABLE_INDISPONIBLE, vpszGetName());
        return 0;
      }
      return gpclServicesValeur->veConstruitGeneriqueValeur(w, pObjet, m_pbyMemoire, m_clType, m_clNom.pszGet(),
                                                            pclConstructeur, pclVM, pclErreur);
    }
    case 34:
    case 36:
      return gpclServicesValeur->veConstruitGeneriqueValeur(w, nullptr, m_pbyMemoire, m_clType, m_clNom.pszGet(),
                                                            pclConstructeur, pclVM, pclErreur);
    case 31: {
      // An empty dynamic value first becomes an empty array of dynamic
      // values, which the visitor then fills.
      auto& clValeur = *reinterpret_cast<CAny*>(m_pbyMemoire);
      if (clValeur.nGetTypeCode() == 0 && !gpclServicesValeur->vbCreeTableauAny(clValeur, pclVM, pclErreur)) return 0;
      break;
    }
    default:
      break;
  }
  return CObjetAvecProprieteStandard::veConstruitGenerique(pclConstructeur, pclVM, pclErreur);
}

}  // namespace vj
