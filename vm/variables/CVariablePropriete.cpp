// The standard properties that a variable serves itself, read and written
// by number for the push and the assignment of a variable with a selected
// property (family 2, the machine's own 44 properties; CComposanteVM holds
// their declared types). Two jump tables over the number: the date, time
// and duration parts go to CVariableDateHeure.cpp, the others are served
// here in line: font fields, names, the type and class of what a dynamic
// value or an instance holds, element counts, the default-value flag, the
// associated value of enumerations and combinations, the procedures run
// before and after a procedure, and the words of points and rectangles.
//
// The database descriptions (20, 53, 54, 55, 70, 134) and the containers
// (113) give every number to their own home through the value services:
// the property is one of the database component's (family 1) and travels
// as a dynamic value.
//
// Integer and boolean results are stored straight into the slot (type 8,
// 9 or 1, extra 0, owner 0); no value is range-checked on writing.
#include <cstring>

#include "util/any/CAny.h"
#include "util/errors/CXError.h"
#include "util/strings/CXYString.h"
#include "util/strings/CodePages.h"
#include "vm/Source/CVM.h"
#include "vm/Source/VMstack.h"
#include "vm/module/CComposanteVM.h"
#include "vm/module/ErrorDef0.h"
#include "vm/startup/CMainVM.h"
#include "util/errors/ModuleInfo.h"
#include "vm/types/CEnumerationExec.h"
#include "vm/types/CKLCommunArray.h"
#include "vm/types/CMemoireKL.h"
#include "vm/types/CObjetCombinaison.h"
#include "vm/types/CServicesValeur.h"
#include "vm/utilities/CDescPolice.h"
#include "vm/variables/CInfoEx.h"
#include "vm/variables/CVariable.h"

namespace vj {

extern const _stMyModuleInfo gstMyModuleInfo0;

bool CVariable::ms_bAncienTypeDuree = false;

namespace {

// An instance whose destructor has not finished and that is not an error
// instance (its state flags 0x02 and 0x04 clear).
bool bInstanceUtilisable(void* pInstance) { return (gpclServicesValeur->veGetEtatInstance(pInstance) & 0x06) == 0; }

// Property numbers of the machine's table.
enum : int {
  P_ANNEE = 0, P_PARTIE_HEURE = 8, P_NOM = 9, P_TAILLE = 10, P_COULEUR = 11, P_GRAS = 12, P_ITALIQUE = 13,
  P_SOULIGNE = 14, P_BARRE = 15, P_ANGLE = 16, P_CONDENSE = 17, P_LARGE = 18, P_ETENDU = 19, P_TYPE = 20,
  P_CLASSE = 21, P_CHARSET = 22, P_OCCURRENCE = 23, P_VIDE = 24, P_DEFAUT = 25, P_EN_JOUR = 28, P_EN_MILLI = 32,
  P_VALEUR = 35, P_AVANT = 36, P_APRES = 37, P_MEMBRE = 38, P_X = 39, P_Y = 40, P_LARGEUR = 41, P_HAUTEUR = 42,
  P_EXISTE = 43,
};

constexpr u16 kTYPE_POLICE = 65;
constexpr u16 kTYPE_POINT = 150;
constexpr u16 kTYPE_RECTANGLE = 151;
constexpr u16 kTYPE_ANY = 31;
constexpr u16 kTYPE_PROCEDURE = 61;
// Where the error of a property a variable does not serve is placed.
constexpr int kLIEU_LECTURE = 6;
constexpr int kLIEU_ECRITURE = 5;

// The style bit of a font property; 0 for the others.
u32 dwStyle(int nPropriete) {
  switch (nPropriete) {
    case P_GRAS: return CDescPolice::kATTR_GRAS;
    case P_ITALIQUE: return CDescPolice::kATTR_ITALIQUE;
    case P_SOULIGNE: return CDescPolice::kATTR_SOULIGNE;
    case P_BARRE: return CDescPolice::kATTR_BARRE;
    case P_CONDENSE: return 0x100;
    case P_ETENDU: return 0x200;
    case P_LARGE: return 0x400;
    default: return 0;
  }
}

// The word of a point or rectangle property; -1 when the type has none.
int nMot(int nPropriete, u16 wType) {
  if (nPropriete < P_X || nPropriete > P_HAUTEUR) return -1;
  const int n = nPropriete - P_X;
  if (wType == kTYPE_RECTANGLE || (wType == kTYPE_POINT && n < 2)) return n;
  return -1;
}

bool bNonServie(CXError* pclErreur, CVM* pclVM, int nLieu) {
  CMainVM::RemplitErreurCPLRecente(pclErreur, CMainVM::CPL_NOUVELLE_FONCTIONNALITE,
                                   pclVM != nullptr ? static_cast<int>(pclVM->nGetVersionCode()) : 0, nLieu);
  return false;
}

// A number the variable serves at all (the others are code newer than the
// machine).
bool bServie(int nPropriete) {
  if (nPropriete < 0 || nPropriete >= CComposanteVM::kNB_PROPRIETES) return false;
  switch (nPropriete) {
    case 26: case 27: case 33: case 34: return false;
    default: return true;
  }
}

void EcritEntier(CSLevel* pcl, i32 n) {
  pcl->SetTypeSimple(8, false);
  pcl->Ecrit<u64>(0);
  pcl->Ecrit<i32>(n);
}
void EcritBooleen(CSLevel* pcl, bool b) {
  pcl->SetTypeSimple(1, false);
  pcl->Ecrit<u64>(0);
  pcl->Ecrit<u8>(b ? 1 : 0);
}

// The type code of what a dynamic value holds, normalised as the language
// shows it.
u16 wTypeAny(const CAny& clValeur, CVM* pclVM) {
  u16 w = clValeur.nGetTypeCode();
  if (w == 108) {
    w = 0;
    if (clValeur.nGetType() == 108) {
      auto* pi = *static_cast<IObjetBase* const*>(clValeur.pGetValeur());
      CGeneriqueObjet* pcl = pi != nullptr ? pi->vpclGetCGeneriqueObjet() : nullptr;
      if (pcl != nullptr) {
        w = pcl->vwGetFullType(pclVM);
        pcl->vRelease();
      }
    }
  }
  const bool bAnsi = CVM::s_bModeAnsi(pclVM);
  const u16 t = static_cast<u16>(w & 0xFF);
  switch (t) {
    case 14: return 8;
    case 18: return 19;
    case 110: return bAnsi && (CInformationDLL::ms_dwOptions & 0x89082u) != 0 ? 19 : 16;
    case 121: case 122: case 126: case 127: case 130: case 131: return bAnsi ? 19 : 16;
    case 128: return 24;
    case 129: return 25;
    case 134: return 20;
    default: return t;
  }
}

}  // namespace

int CVariable::s_nGetNbElementFixe(const CTypeCommun& clType) {
  const auto* pcl = static_cast<const CKLCommunArray*>(clType.pclGetTypeStructure());
  if (pcl == nullptr) return 0;
  i64 n = 1;
  for (int i = 0; i < pcl->nGetNbDim(); ++i) {
    n *= pcl->nGetDim(i) < 0 ? 0 : pcl->nGetDim(i);
    if (n > 0x7FFFFFFF) return 0x7FFFFFFF;
  }
  return static_cast<int>(n);
}

// ---- Properties served by the value services -----------------------------------------------------

int CVariable::__eProprieteQB(bool bEcrit, CSLevel* pclNiveau, CVM* pclVM, CXError* pclErreur) {
  const u16 wType = m_clType.wGetTypeMasque();
  switch (wType) {
    case 20: case 134: case 53: case 54: case 55: case 70: case 113:
      break;
    default:
      return -1;
  }
  void* pObjet = wType == 20 || wType == 134 ? nullptr : CMemoireKL::s_pLitPointeur(m_pbyMemoire);
  CXYString<wchar_t> clNom;
  if (wType == 20 || wType == 134) GetNomSourceSansVerrou(clNom);
  if ((wType == 70 || wType == 113) && pObjet == nullptr) {
    if (pclErreur != nullptr) pclErreur->SetUserError(&gstMyModuleInfo0, ERR_VM_VARIABLE_INDISPONIBLE, vpszGetName());
    return 0;
  }
  CServicesValeur& s = *gpclServicesValeur;
  const bool b = bEcrit ? s.vbSetProprieteQB(wType, pObjet, clNom.pszGet(), m_nIndiceElement, m_nPropriete, pclNiveau,
                                             pclVM, pclErreur)
                        : s.vbGetProprieteQB(wType, pObjet, clNom.pszGet(), m_nIndiceElement, m_nPropriete, pclNiveau,
                                             pclVM, pclErreur);
  return b ? 1 : 0;
}

// ---- Reading ----------------------------------------------------------------------------------------

bool CVariable::__bGetPropriete(CSLevel* pclNiveau, CVM* pclVM, CXError* pclErreur) {
  const u16 wType = m_clType.wGetTypeMasque();
  const int P = m_nPropriete;
  if (const int e = __eProprieteQB(false, pclNiveau, pclVM, pclErreur); e >= 0) return e == 1;
  if (!bServie(P)) return bNonServie(pclErreur, pclVM, kLIEU_LECTURE);
  if ((P >= P_ANNEE && P <= P_PARTIE_HEURE) || (P >= P_EN_JOUR && P <= P_EN_MILLI)) {
    return __bGetPartie(P, pclNiveau, pclVM, pclErreur);
  }
  const bool bAnsi = CVM::s_bModeAnsi(pclVM);
  switch (P) {
    case P_NOM:
      if (wType == kTYPE_POLICE) {
        const auto* pcl = static_cast<const CDescPolice*>(CMemoireKL::s_pLitPointeur(m_pbyMemoire));
        pclNiveau->Push_CodePage(pcl != nullptr ? pcl->pszGetNom() : nullptr, bAnsi, kCodePageWindows1252);
        return true;
      }
      if (wType == 135 || wType == 136) {
        CXYString<wchar_t> clTexte;
        if (wType == 135) gpclServicesValeur->vnTexteEnumeration(m_pbyMemoire, &clTexte);
        else gpclServicesValeur->vnTexteCombinaison(CMemoireKL::s_pLitPointeur(m_pbyMemoire), &clTexte);
        pclNiveau->Push_CodePage(clTexte.pszGet(), bAnsi, kCodePageWindows1252);
        return true;
      }
      break;
    case P_TAILLE: case P_COULEUR: case P_ANGLE: case P_CHARSET:
    case P_GRAS: case P_ITALIQUE: case P_SOULIGNE: case P_BARRE: case P_CONDENSE: case P_LARGE: case P_ETENDU: {
      if (wType != kTYPE_POLICE) break;
      const auto* pcl = static_cast<const CDescPolice*>(CMemoireKL::s_pLitPointeur(m_pbyMemoire));
      if (pcl == nullptr) break;
      switch (P) {
        case P_TAILLE: EcritEntier(pclNiveau, pcl->nGetTaille()); break;
        case P_COULEUR:
          EcritEntier(pclNiveau, pcl->nGetCouleur() == CDescPolice::kCOULEUR_DEFAUT ? 0 : pcl->nGetCouleur());
          break;
        case P_ANGLE: EcritEntier(pclNiveau, pcl->nGetAngle()); break;
        case P_CHARSET: EcritEntier(pclNiveau, static_cast<i32>(pcl->nGetCharSet())); break;
        default: EcritBooleen(pclNiveau, (pcl->nGetAttributs() & dwStyle(P)) != 0); break;
      }
      return true;
    }
    case P_TYPE:
      if (wType != kTYPE_ANY) break;
      EcritEntier(pclNiveau, wTypeAny(*reinterpret_cast<const CAny*>(m_pbyMemoire), pclVM));
      return true;
    case P_CLASSE: {
      CXYString<wchar_t> clNom;
      if (wType == kTYPE_ANY) {
        const auto& clValeur = *reinterpret_cast<const CAny*>(m_pbyMemoire);
        if (clValeur.nGetType() == 108) {
          auto* pi = *static_cast<IObjetBase* const*>(clValeur.pGetValeur());
          CGeneriqueObjet* pcl = pi != nullptr ? pi->vpclGetCGeneriqueObjet() : nullptr;
          if (pcl != nullptr) {
            clNom = CXYString<wchar_t>(pcl->vpszGetNomClasse());
            pcl->vRelease();
          }
        } else if (clValeur.nGetType() == 111) {
          void* pObjet = *static_cast<void* const*>(clValeur.pGetValeur());
          if (pObjet != nullptr && gpclServicesValeur->vbValide(111, pObjet)) {
            clNom = CXYString<wchar_t>(gpclServicesValeur->vpszGetNomClasseObjet(111, pObjet));
          }
        }
      } else if (wType == 37 || wType == 4133 || wType == 16421) {
        void* pInstance = CMemoireKL::s_pLitPointeur(m_pbyMemoire);
        if (pInstance != nullptr && bInstanceUtilisable(pInstance)) {
          clNom = CXYString<wchar_t>(gpclServicesValeur->vpszGetNomClasseObjet(37, pInstance));
        }
      } else {
        break;
      }
      pclNiveau->Push_CodePage(clNom.pszGet(), bAnsi, kCodePageWindows1252);
      return true;
    }
    case P_OCCURRENCE: case P_VIDE: {
      int n = 0;
      if (wType == kTYPE_ANY && P == P_OCCURRENCE) {
        n = gpclServicesValeur->vnGetNbElementAny(*reinterpret_cast<const CAny*>(m_pbyMemoire));
      } else if (wType == 34) {
        n = s_nGetNbElementFixe(m_clType);
      } else if (wType == 62 || wType == CTypeCommun::kTYPE_TABLEAU_DYN) {
        void* pObjet = CMemoireKL::s_pLitPointeur(m_pbyMemoire);
        if (pObjet != nullptr && gpclServicesValeur->veValideAcces(wType, pObjet, 0, pclVM, nullptr) == 0) {
          n = gpclServicesValeur->vnGetNbElement(wType, pObjet);
          gpclServicesValeur->vFinAcces(wType, pObjet);
        }
      } else {
        break;
      }
      if (P == P_OCCURRENCE) EcritEntier(pclNiveau, n);
      else EcritBooleen(pclNiveau, n == 0);
      return true;
    }
    case P_DEFAUT:
      EcritBooleen(pclNiveau, (m_dwFlags & kETAT_VALEUR_DEFAUT) != 0);
      return true;
    case P_VALEUR:
      if (wType == 136) {
        reinterpret_cast<const CManipuleCombinaison*>(m_pbyMemoire)->GetValeurAssociee(pclNiveau);
        return true;
      }
      if (wType == 135) return CEnumerationExecCommun::s_bGetValeurAssociee(m_pbyMemoire, pclNiveau, pclErreur);
      break;
    case P_AVANT: case P_APRES:
      // Served for writing only.
      return bNonServie(pclErreur, pclVM, kLIEU_LECTURE);
    case P_X: case P_Y: case P_LARGEUR: case P_HAUTEUR: {
      const int n = nMot(P, wType);
      if (n < 0) break;
      i32 v = 0;
      std::memcpy(&v, m_pbyMemoire + n * sizeof(i32), sizeof v);
      EcritEntier(pclNiveau, v);
      return true;
    }
    default:
      break;  // 38 and 43 are served by other value objects
  }
  CVM::s_ProprieteInterdite(pclErreur, P, m_clType);
  return false;
}

// ---- Writing ----------------------------------------------------------------------------------------

bool CVariable::__bSetPropriete(CSLevel* pclNiveau, CVM* pclVM, CXError* pclErreur) {
  const u16 wType = m_clType.wGetTypeMasque();
  const int P = m_nPropriete;
  if (const int e = __eProprieteQB(true, pclNiveau, pclVM, pclErreur); e >= 0) return e == 1;
  if (!bServie(P)) return bNonServie(pclErreur, pclVM, kLIEU_ECRITURE);
  const u16 wDeclare = static_cast<u16>(CComposanteVM::ms_pstTabPropriete[P].nTypeDeclare & 0xFEFF);
  if (!pclNiveau->bPrepareValeurPropriete(wDeclare, pclVM, pclErreur)) return false;
  if ((P >= P_ANNEE && P <= P_PARTIE_HEURE) || (P >= P_EN_JOUR && P <= P_EN_MILLI)) {
    return __bSetPartie(P, pclNiveau, pclVM, pclErreur);
  }
  switch (P) {
    case P_NOM:
    case P_TAILLE: case P_COULEUR: case P_ANGLE: case P_CHARSET:
    case P_GRAS: case P_ITALIQUE: case P_SOULIGNE: case P_BARRE: case P_CONDENSE: case P_LARGE: case P_ETENDU: {
      if (wType != kTYPE_POLICE) break;
      auto* pcl = static_cast<CDescPolice*>(CMemoireKL::s_pLitPointeur(m_pbyMemoire));
      if (pcl == nullptr) break;
      if (P == P_NOM) {
        const auto& s = *reinterpret_cast<const CXYString<wchar_t>*>(pclNiveau->pbyGetValeur());
        pcl->SetNom(s.pszGet());
        return true;
      }
      if (P == P_GRAS || P == P_ITALIQUE || P == P_SOULIGNE || P == P_BARRE || P == P_CONDENSE || P == P_LARGE ||
          P == P_ETENDU) {
        const bool b = pclNiveau->Lit<u8>() != 0;
        pcl->SetAttributs(b ? (pcl->nGetAttributs() | dwStyle(P)) : (pcl->nGetAttributs() & ~dwStyle(P)));
        return true;
      }
      const i32 n = pclNiveau->Lit<i32>();
      switch (P) {
        case P_TAILLE: pcl->SetTaille(n); break;
        case P_COULEUR: pcl->SetCouleur(n); break;
        case P_ANGLE: pcl->SetAngle(n); break;
        default: pcl->SetCharSet(static_cast<u32>(n) & 0xFF); break;
      }
      return true;
    }
    case P_AVANT: case P_APRES:
      if (wType != kTYPE_PROCEDURE) break;
      return gpclServicesValeur->vbOperationProcedure(CMemoireKL::s_pLitPointeur(m_pbyMemoire), P,
                                                      CServicesValeur::PROCEDURE_AFFECTE, pclNiveau, pclVM,
                                                      pclErreur);
    case P_X: case P_Y: case P_LARGEUR: case P_HAUTEUR: {
      const int n = nMot(P, wType);
      if (n < 0) break;
      const i32 v = pclNiveau->Lit<i32>();
      std::memcpy(m_pbyMemoire + n * sizeof(i32), &v, sizeof v);
      return true;
    }
    default:
      break;  // 20, 21, 23, 24, 25, 35, 38 and 43 are read-only here
  }
  CVM::s_ProprieteInterdite(pclErreur, P, m_clType);
  return false;
}

// ---- Names and property objects ---------------------------------------------------------------------

void CVariable::GetNomSourceSansVerrou(CXYString<wchar_t>& clNom) const {
  if (m_clType.wGetTypeMasque() == 20) {
    clNom = *reinterpret_cast<const CXYString<wchar_t>*>(m_pbyMemoire);
  } else {
    const auto& s = *reinterpret_cast<const CXYString<char>*>(m_pbyMemoire);
    CXYString<wchar_t> w;
    if (!s.bEstVide()) w.__nConversion(s.pszGet(), s.nGetLongueur(), 0, kCodePageWindows1252, 0, nullptr);
    clNom = w;
  }
}

bool CVariable::GetNomSource(CXYString<wchar_t>& clNom) {
  const CVerrouInfoEx clVerrou(m_pclInfoEx);
  const u16 wType = m_clType.wGetTypeMasque();
  if (!__bSansPropriete() || (wType != 20 && wType != 134) || m_pbyMemoire == nullptr) return false;
  GetNomSourceSansVerrou(clNom);
  return true;
}

CGeneriqueObjet* CVariableSpecial::vpclCreeProprieteIndice(int nPropriete, CVM* pclVM, CXError* pclErreur) {
  if (nPropriete == P_MEMBRE && __bSansPropriete() && m_clType.wGetTypeMasque() == kTYPE_ANY) {
    return gpclServicesValeur->vpclGetCollectionMembreAny(*reinterpret_cast<CAny*>(m_pbyMemoire), pclErreur);
  }
  return CObjetAvecProprieteStandard::vpclCreeProprieteIndice(nPropriete, pclVM, pclErreur);
}

CGeneriqueObjet* CVariableSpecial::vpclCreeProprieteGenerique(STProprieteGenerique& stPropriete, CVM* pclVM,
                                                              CXError* pclErreur) {
  const CVerrouInfoEx clVerrou(m_pclInfoEx);
  const u16 wType = m_clType.wGetTypeMasque();
  if (__bSansPropriete() && (wType == 111 || wType == 0x106F || wType == 138)) {
    CGeneriqueObjet* pcl = gpclServicesValeur->vpclCreeProprieteGeneriqueObjet(
        wType, CMemoireKL::s_pLitPointeur(m_pbyMemoire), pszGetNomVariable(), stPropriete, pclVM, pclErreur);
    return pcl;
  }
  return CObjetAvecProprieteStandard::vpclCreeProprieteGenerique(stPropriete, pclVM, pclErreur);
}

}  // namespace vj
