#include "vm/objects/CAppelAPI.h"

#include <ffi.h>

#include <cerrno>
#include <clocale>
#include <cstring>
#include <deque>
#include <mutex>
#include <vector>

#include "include/IKLLibrary.h"
#include "util/errors/CXError.h"
#include "util/strings/CXYString.h"
#include "vm/Source/CConversionInvalide.h"
#include "vm/Source/CVM.h"
#include "vm/Source/VMstack.h"
#include "vm/classes/CKLClass.h"
#include "vm/module/ErrorDef0.h"
#include "vm/objects/CGestionDLL.h"
#include "vm/objects/CObjetAPI.h"
#include "vm/objects/CObjetStructureDynamique.h"
#include "vm/objects/CStructureNatif.h"
#include "vm/types/CTypeCommun.h"

namespace vj {

extern const _stMyModuleInfo gstMyModuleInfo0;

namespace {

// Type codes the call reads.
constexpr u16 kBOOL = 1;
constexpr u16 kU4 = 4;
constexpr u16 kU8 = 5;
constexpr u16 kI4 = 8;
constexpr u16 kI8 = 9;
constexpr u16 kMONETAIRE = 10;
constexpr u16 kR4 = 11;
constexpr u16 kR8 = 12;
constexpr u16 kDECIMAL = 13;
constexpr u16 kUIX = 14;
constexpr u16 kHWND = 15;
constexpr u16 kDSTRW = 16;
constexpr u16 kCARA = 17;
constexpr u16 kDSTRA = 19;
constexpr u16 kBIN = 28;
constexpr u16 kSTRUCTURE = 36;
constexpr u16 kCHAINE_MODE = 75;
constexpr u16 kCARACTERE_MODE = 80;
constexpr u16 kCARW = 81;
constexpr u16 kPOINT = 150;
constexpr u16 kRECTANGLE = 151;
constexpr u16 kSTRUCT_DYN = 4132;
constexpr u16 kMASQUE_NULL = static_cast<u16>(~CTypeCommun::kFLAG_NULL);

// Options of a description.
constexpr int kOPTION_LOCALE = 2;
constexpr int kOPTION_FERME = 4;

// Places of the invalid conversions.
constexpr int kLIEU_CONVERSION = 102;
constexpr int kLIEU_STRUCTURE = 103;

// User errors of the calls.
constexpr unsigned int kERR_PARAMETRE = 2804;
constexpr unsigned int kERR_EXCEPTION = 2805;
constexpr unsigned int kERR_EXCEPTION_INTERFACE = 2807;
constexpr unsigned int kERR_FONCTION_ABSENTE = 2803;
constexpr unsigned int kERR_ERRNO = 0;

// The most arguments the area takes (each takes at least 4 bytes).
constexpr int kMAX_ARGUMENT = CAppelAPI::kTAILLE_ZONE / 4 + 1;

const wchar_t kTEXTE_VIDE_W[1] = {0};
const char kTEXTE_VIDE_A[1] = {0};

// The process's locale goes back to "C" under this lock, only when it is
// not "C" already: two calls never race on setlocale.
std::mutex gmutexLocale;

void RemetLocaleC() {
  std::lock_guard<std::mutex> verrou(gmutexLocale);
  const char* psz = std::setlocale(LC_ALL, nullptr);
  if (psz == nullptr || std::strcmp(psz, "C") != 0) std::setlocale(LC_ALL, "C");
}

template <typename T>
void SetAny(CAny& cl, u16 wType, T v) {
  cl.__SetType(wType);
  cl.pclGetKind()->SetValue(&v);
  cl.SetFlags(0);
}

}  // namespace

// The parameter area and what libffi needs to read it: one type and one
// value address per argument, the struct types of structures.
struct STZoneAPI {
  alignas(16) unsigned char abyOctets[CAppelAPI::kTAILLE_ZONE];
  int nOctets = 0;
  int nNbArgument = 0;
  ffi_type* tabType[kMAX_ARGUMENT] = {};
  void* tabValeur[kMAX_ARGUMENT] = {};
  // Points and rectangles: a struct type each, over its element list
  // (stable addresses); structures: their native form each.
  std::deque<ffi_type> tabStruct;
  std::deque<std::vector<ffi_type*>> tabElements;
  std::deque<CStructureNatif> tabStructureNatif;

  // A struct type of nNbEntier sint32 words then single bytes up to nTaille.
  ffi_type* pclStruct(int nTaille, int nNbEntier) {
    std::vector<ffi_type*>& tab = tabElements.emplace_back();
    int n = 0;
    for (; n < nNbEntier && (n + 1) * 4 <= nTaille; ++n) tab.push_back(&ffi_type_sint32);
    for (int i = n * 4; i < nTaille; ++i) tab.push_back(&ffi_type_uint8);
    if (tab.empty()) tab.push_back(&ffi_type_uint8);
    tab.push_back(nullptr);
    ffi_type& st = tabStruct.emplace_back();
    st.size = 0;
    st.alignment = 0;
    st.type = FFI_TYPE_STRUCT;
    st.elements = tab.data();
    return &st;
  }
};

CAppelAPI::CAppelAPI(CObjetAPI& clDescription, void* pInterface, int nPremier, int nNbArgument, CVM* pclVM,
                     STKLAppel* pstAppel, CXError* pclErreur)
    : m_clDescription(clDescription),
      m_pInterface(pInterface),
      m_nPremier(nPremier),
      m_nNbArgument(nNbArgument),
      m_pclVM(pclVM),
      m_pstAppel(pstAppel),
      m_pclErreur(pclErreur) {}

bool CAppelAPI::__bAjoute(void* pType, const void* pValeur, int nTaille, int nPosition, u16 wType) {
  STZoneAPI& z = *m_pstZone;
  const int nAlign = nTaille >= 8 ? 8 : 4;
  const int nDebut = (z.nOctets + nAlign - 1) / nAlign * nAlign;
  const int nPlace = nTaille < 4 ? 4 : nTaille;
  if (nDebut + nPlace > kTAILLE_ZONE || z.nNbArgument >= kMAX_ARGUMENT) {
    if (m_pclErreur != nullptr) m_pclErreur->SetUserError(&gstMyModuleInfo0, kERR_PARAMETRE, nPosition, wType);
    return false;
  }
  std::memcpy(z.abyOctets + nDebut, pValeur, static_cast<std::size_t>(nTaille));
  z.tabType[z.nNbArgument] = static_cast<ffi_type*>(pType);
  z.tabValeur[z.nNbArgument] = z.abyOctets + nDebut;
  ++z.nNbArgument;
  z.nOctets = nDebut + nPlace;
  m_nTailleParametres = z.nOctets;
  return true;
}

bool CAppelAPI::__bAjouteStructure(const unsigned char* pbyDonnees, int nTaille, int nPosition, u16 wType,
                                   int nNbEntier) {
  if (nTaille <= 0 || nTaille > kTAILLE_ZONE) {
    if (m_pclErreur != nullptr) m_pclErreur->SetUserError(&gstMyModuleInfo0, kERR_PARAMETRE, nPosition, wType);
    return false;
  }
  ffi_type* pType = m_pstZone->pclStruct(nTaille, nNbEntier);
  return __bAjoute(pType, pbyDonnees, nTaille, nPosition, wType);
}

bool CAppelAPI::__bPrepareUn(int i, CSLevel* pclNiveau) {
  const int nPosition = m_nPremier + i;
  if (pclNiveau->ePrepareValeur(0, m_pclVM, m_pclErreur) == 0) return false;
  const u16 wArgument = static_cast<u16>(pclNiveau->wGetType() & kMASQUE_NULL);

  // The declared type; 14 stays pointer-sized on this platform.
  u16 wType = 0;
  const CTableauAPIParametre& tab = m_clDescription.clGetParametres();
  const CObjetAPIParametre* pclParametre = i < tab.nGetNbElement() ? tab.pclGetElement(i) : nullptr;
  if (pclParametre != nullptr) wType = static_cast<u16>(pclParametre->clGetType().wGetType() & kMASQUE_NULL);
  const bool bAnsi = m_pclVM != nullptr && m_pclVM->vbCompatibleAnsi16();
  if (wType == kCHAINE_MODE) wType = bAnsi ? kDSTRA : kDSTRW;
  if (wType == kCARACTERE_MODE) wType = bAnsi ? kCARA : kCARW;

  if (pclNiveau->clGetType().bNull()) {
    const u64 nZero = 0;
    switch (wType) {
      case 0: case kBOOL: case kI4: case kCARW:
        return __bAjoute(&ffi_type_sint32, &nZero, 4, nPosition, wArgument);
      case kR4:
        return __bAjoute(&ffi_type_float, &nZero, 4, nPosition, wArgument);
      case kCARA:
        return __bAjoute(&ffi_type_sint8, &nZero, 1, nPosition, wArgument);
      case kDSTRW: case kDSTRA: case kBIN: case kUIX:
        // A null text is a null address, not an empty text.
        return __bAjoute(&ffi_type_pointer, &nZero, sizeof(void*), nPosition, wArgument);
      case kI8:
        return __bAjoute(&ffi_type_sint64, &nZero, 8, nPosition, wArgument);
      case kR8:
        return __bAjoute(&ffi_type_double, &nZero, 8, nPosition, wArgument);
      default:
        if (m_pclErreur != nullptr) m_pclErreur->SetUserError(&gstMyModuleInfo0, kERR_PARAMETRE, nPosition, wArgument);
        return false;
    }
  }

  bool bStructure = wType == kSTRUCTURE;
  if (wType == 0) {
    switch (wArgument) {
      case kBOOL: wType = kBOOL; break;
      case kU4: case kU8: case kI4: case kI8: wType = kI4; break;
      case kUIX: case kHWND: wType = kUIX; break;
      case kMONETAIRE: case kR8: case kDECIMAL: wType = kR8; break;
      case kR4: case kDSTRW: case kCARA: case kDSTRA: case kBIN: case kCARW: case kPOINT: case kRECTANGLE:
        wType = wArgument;
        break;
      case kSTRUCTURE: case kSTRUCT_DYN:
        bStructure = true;
        break;
      default:
        if (m_pclErreur != nullptr) m_pclErreur->SetUserError(&gstMyModuleInfo0, kERR_PARAMETRE, nPosition, wArgument);
        return false;
    }
  }

  if (bStructure) {
    unsigned char* pbyDonnees = nullptr;
    CBaseTypeStructure* pclDescription = nullptr;
    if (wArgument == kSTRUCT_DYN) {
      auto* pclObjet = static_cast<CObjetStructureDynamique*>(pclNiveau->pGetPointeur());
      if (pclObjet != nullptr) {
        pbyDonnees = pclObjet->pbyGetMemoire();
        pclDescription = pclObjet->pclGetClasse();
      }
    } else if (wArgument == kSTRUCTURE) {
      pbyDonnees = static_cast<unsigned char*>(pclNiveau->pGetPointeur());
      pclDescription = pclNiveau->clGetType().pclGetTypeStructure();
    }
    if (pbyDonnees == nullptr || pclDescription == nullptr) {
      if (m_pclErreur != nullptr) m_pclErreur->SetUserError(&gstMyModuleInfo0, kERR_PARAMETRE, nPosition, wArgument);
      return false;
    }
    if (wType == kSTRUCTURE && pclParametre != nullptr) {
      CTypeCommun clArgument(kSTRUCTURE);
      clArgument.SetTypeStructure(pclDescription);
      const bool bIdentique = CTypeCommun::s_bIdentique(clArgument, pclParametre->clGetType());
      if (!bIdentique) {
        CConversionInvalide(clArgument, pclParametre->clGetType()).RemplitErreur(m_pclErreur, kLIEU_STRUCTURE);
        clArgument.Init();
        return false;
      }
      clArgument.Init();
    }
    const int nTaille = pclDescription->vnGetSize();
    // Built from the description, member by member; a description without
    // members passes its bytes as words.
    CStructureNatif& clNatif = m_pstZone->tabStructureNatif.emplace_back();
    if (clNatif.bConstruit(pclDescription)) {
      if (clNatif.nTaille() > static_cast<std::size_t>(kTAILLE_ZONE)) {
        if (m_pclErreur != nullptr) m_pclErreur->SetUserError(&gstMyModuleInfo0, kERR_PARAMETRE, nPosition, wArgument);
        return false;
      }
      std::vector<unsigned char> tabNatif(clNatif.nTaille());
      clNatif.VersNatif(pbyDonnees, tabNatif.data());
      return __bAjoute(clNatif.pType(), tabNatif.data(), static_cast<int>(tabNatif.size()), nPosition, wArgument);
    }
    return __bAjouteStructure(pbyDonnees, nTaille, nPosition, wArgument, nTaille / 4);
  }

  // Points and rectangles pass their words as stored; the rest converted in
  // place to the type.
  if (wType != kPOINT && wType != kRECTANGLE && wArgument != wType && m_pclVM != nullptr) {
    const CTypeCommun clCible(wType);
    if (m_pclVM->eConvStackLevel(pclNiveau, clCible, wType, 0, nullptr) != CVM::CONVNIVEAU_OK) {
      if (m_pclErreur != nullptr) {
        CConversionInvalide(wArgument, wType).RemplitErreur(m_pclErreur, kLIEU_CONVERSION);
      }
      return false;
    }
  }
  switch (wType) {
    case kBOOL: case kI4: case kCARW: {
      const i32 n = pclNiveau->Lit<i32>();
      return __bAjoute(&ffi_type_sint32, &n, 4, nPosition, wArgument);
    }
    case kI8: {
      const i64 n = pclNiveau->Lit<i64>();
      return __bAjoute(&ffi_type_sint64, &n, 8, nPosition, wArgument);
    }
    case kR8: {
      const double d = pclNiveau->Lit<double>();
      return __bAjoute(&ffi_type_double, &d, 8, nPosition, wArgument);
    }
    case kR4: {
      const float f = pclNiveau->Lit<float>();
      return __bAjoute(&ffi_type_float, &f, 4, nPosition, wArgument);
    }
    case kUIX: {
      const std::uintptr_t n = pclNiveau->Lit<std::uintptr_t>();
      return __bAjoute(&ffi_type_pointer, &n, sizeof n, nPosition, wArgument);
    }
    case kCARA: {
      const auto c = pclNiveau->Lit<signed char>();
      return __bAjoute(&ffi_type_sint8, &c, 1, nPosition, wArgument);
    }
    case kDSTRW: {
      const void* p = pclNiveau->pGetPointeur();
      if (p == nullptr) p = kTEXTE_VIDE_W;
      return __bAjoute(&ffi_type_pointer, &p, sizeof p, nPosition, wArgument);
    }
    case kDSTRA: {
      const void* p = pclNiveau->pGetPointeur();
      if (p == nullptr) p = kTEXTE_VIDE_A;
      return __bAjoute(&ffi_type_pointer, &p, sizeof p, nPosition, wArgument);
    }
    case kBIN: {
      const void* p = pclNiveau->pGetPointeur();
      return __bAjoute(&ffi_type_pointer, &p, sizeof p, nPosition, wArgument);
    }
    case kPOINT:
    case kRECTANGLE: {
      if (wArgument != wType) {
        if (m_pclErreur != nullptr) {
          CConversionInvalide(wArgument, wType).RemplitErreur(m_pclErreur, kLIEU_CONVERSION);
        }
        return false;
      }
      const int nMots = wType == kPOINT ? 2 : 4;
      return __bAjouteStructure(pclNiveau->pbyGetValeur(), nMots * 4, nPosition, wArgument, nMots);
    }
    default:
      if (m_pclErreur != nullptr) m_pclErreur->SetUserError(&gstMyModuleInfo0, kERR_PARAMETRE, nPosition, wArgument);
      return false;
  }
}

bool CAppelAPI::__bPrepareParametre(unsigned char* pbyRetourCache) {
  // The hidden result pointer of a structure result is libffi's business on
  // this platform: a structure result travels as its struct type.
  (void)pbyRetourCache;
  if (m_pInterface != nullptr) {
    const void* p = m_pInterface;
    if (!__bAjoute(&ffi_type_pointer, &p, sizeof p, 0, kUIX)) return false;
  }
  const int nNb = m_nNbArgument - m_nPremier + 1;
  if (nNb <= 0) return true;
  CSLevel* pclSommet = m_pclVM != nullptr ? m_pclVM->pclGetSommetPile() : nullptr;
  if (pclSommet == nullptr) {
    if (m_pclErreur != nullptr) m_pclErreur->SetUserError(&gstMyModuleInfo0, kERR_PARAMETRE, m_nPremier, 0);
    return false;
  }
  for (int i = 0; i < nNb; ++i) {
    if (!__bPrepareUn(i, pclSommet - (nNb - i))) return false;
  }
  return true;
}

void CAppelAPI::__RemplitErreurGPF() {
  if (m_pclErreur == nullptr) return;
  if (m_pInterface != nullptr) {
    m_pclErreur->SetUserError(&gstMyModuleInfo0, kERR_EXCEPTION_INTERFACE, m_clDescription.nGetNumero());
    return;
  }
  const wchar_t* pszFonction = m_clDescription.pszGetNomFonction();
  const wchar_t* pszDLL = m_clDescription.pszGetNomDLL();
  m_pclErreur->SetUserError(&gstMyModuleInfo0, kERR_EXCEPTION, pszFonction != nullptr ? pszFonction : L"",
                            pszDLL != nullptr ? pszDLL : L"");
}

namespace {

// The libffi type of a return type (without its null flag).
ffi_type* pTypeRetour(u16 wType) {
  switch (wType) {
    case kI8: return &ffi_type_sint64;
    case kR4: return &ffi_type_float;
    case kR8: return &ffi_type_double;
    case kUIX: case kDSTRW: case kDSTRA: return &ffi_type_pointer;
    case kCARA: return &ffi_type_sint8;
    default: return &ffi_type_sint32;
  }
}

}  // namespace

bool CAppelAPI::__bAppelProcedureAdresseCallerClean(CAppelAPI& clAppel, CXError* pclErreur) {
  STZoneAPI& z = *clAppel.m_pstZone;
  u16 wRetour = static_cast<u16>(clAppel.m_clDescription.clGetTypeRetour().wGetType() & kMASQUE_NULL);
  const bool bAnsi = clAppel.m_pclVM != nullptr && clAppel.m_pclVM->vbCompatibleAnsi16();
  if (wRetour == kCHAINE_MODE) wRetour = bAnsi ? kDSTRA : kDSTRW;
  if (wRetour == kCARACTERE_MODE) wRetour = bAnsi ? kCARA : kCARW;
  ffi_type* pRetour = pTypeRetour(wRetour);
  void* pDestination = clAppel.m_abyRetour;
  std::vector<unsigned char> tabGrandRetour;
  CStructureNatif clNatifRetour;
  bool bRetourNatif = false;
  if (clAppel.m_pclStructureRetour != nullptr) {
    auto* pclStructure = static_cast<CObjetStructureDynamique*>(clAppel.m_pclStructureRetour);
    bRetourNatif = clNatifRetour.bConstruit(pclStructure->pclGetClasse());
    std::size_t nTailleRetour = static_cast<std::size_t>(clAppel.m_nTailleStructureRetour);
    if (bRetourNatif) {
      pRetour = clNatifRetour.pType();
      nTailleRetour = clNatifRetour.nTaille();
    } else {
      pRetour = z.pclStruct(clAppel.m_nTailleStructureRetour, clAppel.m_nTailleStructureRetour / 4);
    }
    if (nTailleRetour > sizeof clAppel.m_abyRetour - 16) {
      tabGrandRetour.resize(nTailleRetour + 16);
      pDestination = tabGrandRetour.data();
    }
  }
  ffi_cif stCif;
  if (ffi_prep_cif(&stCif, FFI_DEFAULT_ABI, static_cast<unsigned int>(z.nNbArgument), pRetour, z.tabType) !=
      FFI_OK) {
    if (pclErreur != nullptr) pclErreur->SetUserError(&gstMyModuleInfo0, kERR_PARAMETRE, clAppel.m_nPremier, 0);
    return false;
  }
  errno = 0;
  ffi_call(&stCif, reinterpret_cast<void (*)()>(clAppel.m_nAdresse), pDestination, z.tabValeur);
  if (clAppel.m_pclStructureRetour != nullptr) {
    auto* pclStructure = static_cast<CObjetStructureDynamique*>(clAppel.m_pclStructureRetour);
    if (bRetourNatif) {
      clNatifRetour.DepuisNatif(static_cast<const unsigned char*>(pDestination), pclStructure->pbyGetMemoire());
    } else {
      std::memcpy(pclStructure->pbyGetMemoire(), pDestination,
                  static_cast<std::size_t>(clAppel.m_nTailleStructureRetour));
    }
  }
  return true;
}

bool CAppelAPI::__bAppelProcedureAdresseCalleeClean(CAppelAPI& clAppel, CXError* pclErreur) {
  // The callee-clean convention is the same ABI here: nothing is left on
  // the stack to check.
  return __bAppelProcedureAdresseCallerClean(clAppel, pclErreur);
}

bool CAppelAPI::bAppelProcedureAdresse(CAppelAPI& clAppel, CXError* pclErreur) {
  if (clAppel.m_clDescription.nGetConvention() == kCONVENTION_APPELANT || clAppel.m_pInterface != nullptr) {
    return __bAppelProcedureAdresseCallerClean(clAppel, pclErreur);
  }
  return __bAppelProcedureAdresseCalleeClean(clAppel, pclErreur);
}

void CAppelAPI::__ConvertitResultat() {
  u16 wRetour = static_cast<u16>(m_clDescription.clGetTypeRetour().wGetType() & kMASQUE_NULL);
  const bool bAnsi = m_pclVM != nullptr && m_pclVM->vbCompatibleAnsi16();
  if (wRetour == kCHAINE_MODE) wRetour = bAnsi ? kDSTRA : kDSTRW;
  if (wRetour == kCARACTERE_MODE) wRetour = bAnsi ? kCARA : kCARW;
  i32 nBas = 0;
  std::memcpy(&nBas, m_abyRetour, sizeof nBas);
  switch (wRetour) {
    case kBOOL:
      SetAny(m_clResultat, kBOOL, static_cast<i32>(nBas != 0 ? 1 : 0));
      break;
    case kI8: {
      i64 n = 0;
      std::memcpy(&n, m_abyRetour, sizeof n);
      SetAny(m_clResultat, kI8, n);
      break;
    }
    case kR4: {
      float f = 0;
      std::memcpy(&f, m_abyRetour, sizeof f);
      SetAny(m_clResultat, kR4, f);
      break;
    }
    case kR8: {
      double d = 0;
      std::memcpy(&d, m_abyRetour, sizeof d);
      SetAny(m_clResultat, kR8, d);
      break;
    }
    case kUIX: {
      std::uintptr_t n = 0;
      std::memcpy(&n, m_abyRetour, sizeof n);
      SetAny(m_clResultat, kUIX, static_cast<u64>(n));
      break;
    }
    case kDSTRW: {
      const wchar_t* psz = nullptr;
      std::memcpy(&psz, m_abyRetour, sizeof psz);
      CXYString<wchar_t> s;
      if (psz != nullptr && psz[0] != 0) s = CXYString<wchar_t>(psz);
      SetAny(m_clResultat, kDSTRW, s);
      break;
    }
    case kDSTRA: {
      const char* psz = nullptr;
      std::memcpy(&psz, m_abyRetour, sizeof psz);
      CXYString<char> s;
      if (psz != nullptr && psz[0] != 0) s.nAffecteConversion(psz, -1);
      SetAny(m_clResultat, kDSTRA, s);
      break;
    }
    case kCARA:
      SetAny(m_clResultat, kCARA, static_cast<char>(nBas & 0xFF));
      break;
    case kCARW:
      SetAny(m_clResultat, kCARW, static_cast<wchar_t>(nBas));
      break;
    case kSTRUCTURE: {
      auto* pclStructure = static_cast<CObjetStructureDynamique*>(m_pclStructureRetour);
      if (pclStructure != nullptr) {
        CObjetStructureDynamique::s_bCloneVersVariant(pclStructure, m_clResultat, true, m_pclVM, m_pclErreur);
      }
      break;
    }
    default:
      SetAny(m_clResultat, kI4, nBas);
      break;
  }
  m_clResultat.SetFlags(0);
}

bool CAppelAPI::bAppelleAPI(signed char bSection) {
  // 1. The result is the integer 0 until the call succeeds.
  SetAny(m_clResultat, kI4, i32{0});
  // 2. The language's critical section for the rest of the built-in call.
  if (bSection != 0 && m_pclVM != nullptr && m_pstAppel != nullptr) m_pclVM->vPrendSectionCritique(m_pstAppel);

  // 3. The function's address.
  const int nOptions = m_clDescription.nGetOptionMot();
  CGestionDLL clDLL(static_cast<signed char>((nOptions & kOPTION_FERME) != 0 ? 1 : 0));
  m_nAdresse = reinterpret_cast<std::uintptr_t>(m_clDescription.pGetAdresse());
  if (m_nAdresse == 0 && m_pInterface != nullptr && m_clDescription.nGetConvention() != kCONVENTION_INTERFACE_NOM) {
    const int nMethode = m_clDescription.nGetNumero();
    if (nMethode < 0) {
      // No slot designated: nothing is read from the object.
      if (m_pclErreur != nullptr) {
        CXYString<wchar_t> s;
        s.printf(L"%d", nMethode);
        m_pclErreur->SetUserError(&gstMyModuleInfo0, kERR_FONCTION_ABSENTE, s.pszGet(), L"");
      }
      return false;
    }
    void* const* pTable = *static_cast<void* const* const*>(m_pInterface);
    m_nAdresse = reinterpret_cast<std::uintptr_t>(pTable[nMethode]);
  } else if (m_nAdresse == 0) {
    const wchar_t* pszDLL = m_clDescription.pszGetNomDLL();
    if (!clDLL.bChargeDLL(pszDLL != nullptr ? pszDLL : L"", m_pclErreur)) return false;
    m_nAdresse = clDLL.nGetAdresse(*this, m_pclErreur);
    if (m_nAdresse == 0) return false;
  }

  // 4. The parameter area, on this stack.
  STZoneAPI stZone;
  m_pstZone = &stZone;
  m_nTailleParametres = 0;
  struct STFin {
    CAppelAPI& cl;
    ~STFin() {
      cl.m_pstZone = nullptr;
      if (cl.m_pclStructureRetour != nullptr) {
        static_cast<CObjetStructureDynamique*>(cl.m_pclStructureRetour)->vRelease();
        cl.m_pclStructureRetour = nullptr;
      }
    }
  } stFin{*this};

  // 5. A structure result: its dynamic structure.
  const CTypeCommun& clRetour = m_clDescription.clGetTypeRetour();
  if ((clRetour.wGetType() & kMASQUE_NULL) == kSTRUCTURE) {
    auto* pclClasse = dynamic_cast<CKLClass*>(clRetour.pclGetTypeStructure());
    CObjetStructureDynamique* pcl =
        pclClasse != nullptr ? CObjetStructureDynamique::s_pclAlloueStructureDynamique(pclClasse, m_pclVM, m_pclErreur)
                             : nullptr;
    if (pcl == nullptr) return false;
    m_pclStructureRetour = pcl;
    m_nTailleStructureRetour = pclClasse->vnGetSize();
  }

  // 6. The parameters.
  if (!__bPrepareParametre(nullptr)) return false;

  // 7, 8. The call; an exception out of the callee fails it.
  if (m_pclErreur != nullptr) m_pclErreur->RAZ();
  bool bAppele = false;
  try {
    bAppele = bAppelProcedureAdresse(*this, m_pclErreur);
  } catch (const CXError& clException) {
    __RemplitErreurGPF();
    if (m_pclErreur != nullptr) m_pclErreur->AddDebugMessageNoFormat(clException.pszGetDebugMessage());
  } catch (...) {
    __RemplitErreurGPF();
  }
  const int nErrno = errno;

  // 9. The locale, also after a failed call.
  if ((nOptions & kOPTION_LOCALE) != 0) RemetLocaleC();
  if (!bAppele) return false;

  // 10. errno recorded, the call still succeeds.
  if (nErrno != 0 && m_pclErreur != nullptr) {
    m_pclErreur->SetUserError(&gstMyModuleInfo0, kERR_ERRNO);
    m_pclErreur->SetErrorLevel(CXError::ERRORLEVEL_2);
    m_pclErreur->SetSystemError(static_cast<unsigned int>(nErrno), nullptr);
    m_pclErreur->__SetXInfo(2, 1);
  }

  // 11, 12. The result.
  __ConvertitResultat();
  return true;
}

}  // namespace vj
