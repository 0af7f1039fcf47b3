// Typed memory: what the bytes of each base type hold and how they are
// initialised, copied, reset, ended and null-tested.
//
// Memory by type (pointers are native, 8 bytes):
//   1, 4, 8, 14 (8 bytes), 15, 81     integer                     value
//   2, 6, 17 / 3, 7 / 5, 9            1 / 2 / 8 bytes             value
//   10 / 11, 12 / 13                  currency / real / packed decimal
//   16, 19, 28 (extra 0), 20, 134     shared string or block      one reference
//   16, 19, 28 (extra N)              characters inline           value
//   18, 110                           heap text owned by the value: copied with it, freed at its end
//   21, 22, 23                        8-bit characters inline     value
//   24, 25 / 128, 129                 date and time texts         value
//   26, 27, 29                        8 bytes                     value
//   30, 65                            counted object (CVJUnknown) one reference
//   31                                a CAny built in place       value
//   34, 35, 36                        members inline              value
//   37, 4133, 16421                   instance, manipulator, flags one reference on the instance
//   53-55, 61, 62, 70, 111, 113, 136, 138, 4130, 4132, 4207
//                                     object of the value services one reference
//   135                               enumeration value           not counted
#include "vm/types/CMemoireKL.h"

#include <cstring>
#include <new>

#include "util/any/CAny.h"
#include "util/buffers/CVJUnknown.h"
#include "util/platform/WinTime.h"
#include "util/strings/CTString.h"
#include "util/strings/CXYString.h"
#include "util/strings/StrBlock.h"
#include "util/strings/StringCreate.h"
#include "util/values/CDateTimeBase.h"
#include "util/values/CDecimal.h"
#include "vm/Source/CConversionInvalide.h"
#include "vm/Source/CVM.h"
#include "vm/Source/VMstack.h"
#include "vm/module/ErrorDef0.h"
#include "vm/objects/CGeneriqueObjet.h"
#include "vm/types/CServicesValeur.h"
#include "vm/types/CTypeCommun.h"

namespace vj {

extern const _stMyModuleInfo gstMyModuleInfo0;

namespace {

constexpr u16 kDINO_DYN = 0x106F;        // 4207
constexpr u16 kNET_DYN = 0x1048;         // 4168
constexpr u16 kWINRT_DYN = 0x1089;       // 4233
constexpr int kATTRIBUT_SECTION = 36;    // the declaration has its own critical section
// Both sizes count characters without the terminator: a date text needs room for nine, a time text
// for ten.
constexpr int kTAILLE_DATE = 8;
constexpr int kTAILLE_HEURE = 9;

// gbyOperationType, by base type. The image memo (30) takes its reference
// after a bytewise copy: its end releases one.
constexpr u8 nOperationType(int n) {
  // The bits let whole-array work be skipped: bInitMemoireTableau, TermMemoireTableau and
  // bCopieMemoireVierge each test one before going element by element. The key is the low byte of
  // the type word, so 4130 (0x1022) answers as 34 and 4207 (0x106F) as 111. A result of 0 means
  // zero filling and a plain copy are enough.
  switch (n) {
    case 20: case 34: case 36: case 53: case 54: case 55: case 61: case 62: case 65: case 70: case 113: case 134:
    case 135: case 136: case 138:
      return 0x01 | 0x02 | 0x08;
    case 16: case 18: case 19: case 28: case 30: case 32: case 110:
      return 0x02 | 0x08;
    case 31: case 35: case 37: case 111:
      return 0x01 | 0x02;
    case 24: case 25: case 26: case 128: case 129:
      return 0x01;
    case 72: case 137:
      return 0x02;
    default:
      return 0;
  }
}


// The bytes must already hold a CAny built by bInitMemoire; launder gives access to the object
// constructed in that raw storage.
CAny& clAny(unsigned char* pby) { return *std::launder(reinterpret_cast<CAny*>(pby)); }
const CAny& clAny(const void* p) { return *std::launder(reinterpret_cast<const CAny*>(p)); }

// Shared strings and blocks held by pointer: 16, 19, 28 without a fixed
// size, 20 and 134.
bool bBlocPartage(u16 w, u32 dwExtra) {
  // With an extra of 0, type 16 is a pointer to a shared block; with an extra of 20 the characters
  // sit in the slot itself and must not be read as a pointer.
  return ((w == 16 || w == 19 || w == 28) && dwExtra == 0) || w == 20 || w == 134;
}

// ---- Date and time defaults ------------------------------------------------------------------

template <typename T>
void EcritDateDuJour(T* psz) {
  // One reading of the clock serves the three parts, so they belong to the same moment. The year
  // takes characters 0 to 3, the month 4 and 5, the day 6 and 7.
  _SYSTEMTIME st;
  GetLocalTime(&st);
  CDateTimeBase::SetPropDateTime(psz, 0, 4, st.wYear, kTAILLE_DATE);
  CDateTimeBase::SetPropDateTime(psz, 4, 2, st.wMonth, kTAILLE_DATE);
  CDateTimeBase::SetPropDateTime(psz, 6, 2, st.wDay, kTAILLE_DATE);
  psz[kTAILLE_DATE] = 0;
}

template <typename T>
void EcritHeureCourante(T* psz) {
  // Hour, minute, second and milliseconds take 2, 2, 2 and 3 characters: 14:25:36.789 is stored as
  // 142536789, with the terminator at index 9.
  _SYSTEMTIME st;
  GetLocalTime(&st);
  CDateTimeBase::SetPropDateTime(psz, 0, 2, st.wHour, kTAILLE_HEURE);
  CDateTimeBase::SetPropDateTime(psz, 2, 2, st.wMinute, kTAILLE_HEURE);
  CDateTimeBase::SetPropDateTime(psz, 4, 2, st.wSecond, kTAILLE_HEURE);
  CDateTimeBase::SetPropDateTime(psz, 6, 3, st.wMilliseconds, kTAILLE_HEURE);
  psz[kTAILLE_HEURE] = 0;
}

void InitDate(unsigned char* pby, bool bLarge, CVM* pclVM) {
  // A date fixed on the machine takes the place of the clock. It is copied up to eight characters
  // and ended where it stops, without padding.
  const wchar_t* pszFixe = pclVM != nullptr ? pclVM->vpszGetDateFixe() : nullptr;
  if (pszFixe != nullptr) {
    int i = 0;
    for (; i < kTAILLE_DATE && pszFixe[i] != 0; ++i) {
      if (bLarge) reinterpret_cast<wchar_t*>(pby)[i] = pszFixe[i];
      else pby[i] = static_cast<unsigned char>(pszFixe[i] & 0xFF);
    }
    if (bLarge) reinterpret_cast<wchar_t*>(pby)[i] = 0;
    else pby[i] = 0;
    return;
  }
  if (bLarge) EcritDateDuJour(reinterpret_cast<wchar_t*>(pby));
  else EcritDateDuJour(reinterpret_cast<char*>(pby));
}

void InitHeure(unsigned char* pby, bool bLarge, CVM* pclVM) {
  const wchar_t* pszFixe = pclVM != nullptr ? pclVM->vpszGetHeureFixe() : nullptr;
  // A fixed time is brought to the full nine characters in the wide form: 1430 becomes 143000000.
  // The narrow form leaves the conversion to CDateTimeBase.
  if (pszFixe != nullptr) {
    if (!bLarge) {
      CDateTimeBase::nChaineVersHeure(reinterpret_cast<char*>(pby), pszFixe, kTAILLE_HEURE);
      return;
    }
    auto* psz = reinterpret_cast<wchar_t*>(pby);
    int i = 0;
    for (; i < kTAILLE_HEURE && pszFixe[i] != 0; ++i) psz[i] = pszFixe[i];
    for (; i < kTAILLE_HEURE; ++i) psz[i] = L'0';
    psz[kTAILLE_HEURE] = 0;
    return;
  }
  if (bLarge) EcritHeureCourante(reinterpret_cast<wchar_t*>(pby));
  else EcritHeureCourante(reinterpret_cast<char*>(pby));
}

void InitDateHeure(unsigned char* pby, CVM* pclVM) {
  CDateTimeBase clDateHeure;
  if (pclVM != nullptr) {
    // Without a machine the clock is read directly. The object is then stored as raw bytes, and
    // type 26 has no work to do in TermMemoire.
    pclVM->vInitDateHeure(clDateHeure);
  } else {
    CVM::s_InitDateHeureHorloge(clDateHeure);
  }
  std::memcpy(pby, &clDateHeure, sizeof clDateHeure);
}

// ---- Null tests of date and time texts ------------------------------------------------------

template <typename T>
int nLongueurTexte(const T* psz, int nMax) {
  // The limit is tested before the character, so a text that fills its slot without a terminator
  // is not read past its end.
  int n = 0;
  while (n < nMax && psz[n] != 0) ++n;
  return n;
}

template <typename T>
bool bDateNulle(const T* psz, signed char& bNull, CXError* pclErreur) {
  // The return value tells whether the text could be judged and bNull carries the answer. An empty
  // text is null.
  const int n = nLongueurTexte(psz, kTAILLE_DATE);
  if (n == 0) {
    bNull = 1;
    return true;
  }
  const int nAnnee = CDateTimeBase::nGetPropDateTime(psz, 0, 4, false);
  const int nMois = CDateTimeBase::nGetPropDateTime(psz, 4, 2, false);
  const int nJour = CDateTimeBase::nGetPropDateTime(psz, 6, 2, false);
  // Answered before the conversion, so a date whose parts are all zero does not depend on the
  // calendar check accepting it.
  if (nAnnee == 0 && nMois == 0 && nJour == 0) {
    bNull = 1;  // the day number of the zero date
    return true;
  }
  int nJourNumero = 0;
  if (!CDateTimeBase::__bDateVersEntier(nJour, nMois, nAnnee, &nJourNumero, true)) {
    if (pclErreur != nullptr) {
      // Copied character by character over the measured length, which serves both widths and needs
      // no terminator in the slot.
      CTString clTexte;
      for (int i = 0; i < n; ++i) clTexte.Add(static_cast<wchar_t>(psz[i]));
      pclErreur->SetUserError(&gstMyModuleInfo0, ERR_VM_DATE_INVALIDE, clTexte.pszGet());
    }
    return false;
  }
  bNull = nJourNumero == 0 ? 1 : 0;
  return true;
}

template <typename T>
bool bHeureNulle(const T* psz) {
  const int n = nLongueurTexte(psz, kTAILLE_HEURE);
  // Only a digit from 1 to 9 makes a time non-null: 000000001 is not null, while an empty text,
  // zeros and blanks are.
  for (int i = 0; i < n; ++i) {
    if (psz[i] >= '1' && psz[i] <= '9') return false;
  }
  return true;
}

bool bNonNul(const unsigned char* p, std::size_t n) {
  // Testing byte by byte works at any alignment, so the slot need not be aligned for its type.
  for (std::size_t i = 0; i < n; ++i) {
    if (p[i] != 0) return true;
  }
  return false;
}

}  // namespace

u8 CMemoireKL::s_nGetOperationType(u16 wType) noexcept { return nOperationType(wType & 0xFF); }

// ---- Initialisation -----------------------------------------------------------------------------

bool CMemoireKL::bInitMemoire(unsigned char* pby, const CTypeCommun& clType, CVM* pclVM, CXError* pclErreur) {
  // Treats the slot as raw memory: its old content is neither read nor released. A live value must
  // go through TermMemoire first, as bRAZMemoire does, or its reference is lost.
  const u16 w = clType.wGetTypeMasque();
  switch (w) {
    case 53: case 54: case 55: {
      void* p = gpclServicesValeur->vpCreeDescriptionQB(w, pclVM, pclErreur);
      // Written even when creation failed: the slot then holds null and a later TermMemoire has
      // nothing to release.
      CMemoireKL::s_EcritPointeur(pby, p);
      return p != nullptr;
    }
    case 65: {
      CVJUnknown* pcl = gpclServicesValeur->vpclCreePolice();
      // This is the slot's own reference, given back by dwRelease in TermMemoire.
      if (pcl != nullptr) pcl->dwAddRef();
      CMemoireKL::s_EcritPointeur(pby, pcl);
      return pcl != nullptr;
    }
    case 24: case 128:
      InitDate(pby, w == 24, pclVM);
      return true;
    case 25: case 129:
      InitHeure(pby, w == 25, pclVM);
      return true;
    case 26:
      InitDateHeure(pby, pclVM);
      return true;
    case 31:
      ::new (static_cast<void*>(pby)) CAny();
      return true;
    case 135:
      // Null comes first so that the slot is defined when the type carries no enumeration to
      // supply a default.
      CMemoireKL::s_EcritPointeur(pby, nullptr);
      if (const void* pEnumeration = clType.pGetExtra()) {
        gpclServicesValeur->vAffecteValeurDefautEnumeration(pEnumeration, pby);
      }
      return true;
    default: {
      // For the types held by pointer that reach this case, the zero fill is a null pointer, which
      // the other methods accept as an empty slot.
      const int n = clType.nGetSize();
      if (n > 0) std::memset(pby, 0, static_cast<std::size_t>(n));
      return true;
    }
  }
}

bool CMemoireKL::bInitElement(unsigned char* pby, const CTypeCommun& clType, const wchar_t* pszNom,
                              const CListeAttributCommun* pclAttributs, CSLevel* pclSource,
                              ISourceAssociation* piSource, int nOptions, CVM* pclVM, CXError* pclErreur) {
  CServicesValeur& s = *gpclServicesValeur;
  // Second step of an initialisation. Several cases read the slot, so bInitMemoire or an earlier
  // value must have left it valid; types that need nothing more succeed at once.
  const u16 w = clType.wGetTypeMasque();
  switch (w) {
    case 20: case 134: {
      // The slot may already hold a name: its block is released and the slot emptied before the
      // new name is considered. A null or empty name leaves it null.
      void* pBloc = CMemoireKL::s_pLitPointeur(pby);
      strblock::Libere(pBloc);
      CMemoireKL::s_EcritPointeur(pby, nullptr);
      if (pszNom == nullptr || pszNom[0] == 0) return true;
      if (w == 20) {
        CXYString<wchar_t> cl(pszNom);
        // The slot takes its own hold on the block while the local string still keeps it alive;
        // without it the slot would point to a block nobody holds on its behalf.
        strblock::Partage(cl.pszGetBuffer());
        CMemoireKL::s_EcritPointeur(pby, cl.pszGetBuffer());
      } else {
        CXYString<char> cl;
        cl.__nConversion(pszNom, -1, 0, 1252, 0, nullptr);
        strblock::Partage(cl.pszGetBuffer());
        CMemoireKL::s_EcritPointeur(pby, cl.pszGetBuffer());
      }
      return true;
    }
    case 24: case 25: case 26: case 128: case 129:
      // These types hold no pointer, so filling them a second time loses nothing.
      return bInitMemoire(pby, clType, pclVM, pclErreur);
    case 34:
      if ((nOptions & kELT_SANS_TABLEAU_FIXE) != 0) return true;
      return s.vbInitTableauFixe(pby, clType, pszNom, pclVM, pclErreur);
    case 35: case 36:
      return s.vbInitStructure(pby, clType, pszNom, pclVM, pclErreur);
    case 37:
      return s.vbInitInstance(pby, clType, (nOptions & kELT_CREE) != 0, pszNom, pclAttributs, piSource, pclVM,
                              pclErreur);
    case CTypeCommun::kTYPE_INSTANCE_DYN: case CTypeCommun::kTYPE_INSTANCE_PTR:
      return s.vbInitReferenceInstance(pby, clType, pclAttributs, pclVM, pclErreur);
    case 61: {
      void* p = s.vpCreeProcedure(s.vbAttributPresent(pclAttributs, kATTRIBUT_SECTION));
      CMemoireKL::s_EcritPointeur(pby, p);
      return p != nullptr;
    }
    case 62: {
      // The description comes from the live source array or from the type itself, and the source
      // wins when both options are set. With neither option the slot is set to null and the call
      // succeeds.
      const CBaseTypeStructure* pclDescription = nullptr;
      if ((nOptions & kELT_DEPUIS_SOURCE) != 0) {
        if (pclSource != nullptr && pclSource->wGetTypeMasque() == 62 && pclSource->pGetPointeur() != nullptr) {
          pclDescription = s.vpclGetDescriptionAssociatif(pclSource->pGetPointeur());
        }
      } else if ((nOptions & kELT_TABLEAU_AUTO) != 0) {
        pclDescription = clType.pclGetTypeStructure();
      } else {
        CMemoireKL::s_EcritPointeur(pby, nullptr);
        return true;
      }
      // When an option asked for an array but no description was found, the slot is set to null
      // and the call returns false.
      void* p = pclDescription != nullptr ? s.vpCreeAssociatif(pclDescription, pclErreur) : nullptr;
      CMemoireKL::s_EcritPointeur(pby, p);
      return p != nullptr;
    }
    case 65:
      // An object already in the slot is kept, so the creation done by bInitMemoire is not
      // repeated.
      if (CMemoireKL::s_pLitPointeur(pby) == nullptr) return bInitMemoire(pby, clType, pclVM, pclErreur);
      return true;
    case 70: {
      if (pclVM == nullptr) return false;
      void* p = s.vpCreeDescriptionConnexion(pszNom, pclVM, pclErreur);
      CMemoireKL::s_EcritPointeur(pby, p);
      return p != nullptr;
    }
    case 111: {
      // With kELT_CREE only the class named by the type counts. With kELT_DEPUIS_SOURCE a type
      // without a class falls back on the class of a valid source object. With neither option the
      // slot is left as it stands.
      const CBaseTypeStructure* pclClasse = nullptr;
      if ((nOptions & kELT_CREE) != 0) {
        pclClasse = clType.pclGetTypeStructure();
      } else if ((nOptions & kELT_DEPUIS_SOURCE) != 0) {
        pclClasse = clType.pclGetTypeStructure();
        if (pclClasse == nullptr && pclSource != nullptr && pclSource->wGetTypeMasque() == 111 &&
            s.vbObjetDINOValide(pclSource->pGetPointeur())) {
          pclClasse = s.vpclGetClasseDINO(pclSource->pGetPointeur());
        }
      } else {
        return true;
      }
      // Having no class to create is not an error: the slot keeps its content, null after
      // bInitMemoire.
      if (pclClasse == nullptr) return true;
      if (pclVM == nullptr) {
        RemplitErreurInterne(pclErreur, kLIEU_INTERNE, 111);
        return false;
      }
      void* p = s.vpCreeObjetDINO(pclClasse, pclAttributs, pclVM, pclVM->pclGetErreur());
      if (p == nullptr) {
        // The creation reports into the machine's own error object, so the error is carried to the
        // caller's, unless both are the same object.
        if (pclErreur != nullptr && pclErreur != pclVM->pclGetErreur()) pclErreur->Copy(pclVM->pclGetErreur());
        return false;
      }
      CMemoireKL::s_EcritPointeur(pby, p);
      return true;
    }
    case 113: {
      void* p = s.vpCreeConteneur(clType, pclVM, pclErreur);
      CMemoireKL::s_EcritPointeur(pby, p);
      return p != nullptr;
    }
    case CTypeCommun::kTYPE_TABLEAU_DYN: {
      // Without the automatic option the slot is left alone, null when bInitMemoire has just run.
      if ((nOptions & kELT_TABLEAU_AUTO) == 0) return true;
      void* p = s.vpCreeTableauAutomatique(clType, pclAttributs, pclVM, pclErreur);
      CMemoireKL::s_EcritPointeur(pby, p);
      return p != nullptr;
    }
    default:
      return true;
  }
}

bool CMemoireKL::bInitMemoireTableau(unsigned char* pby, const CTypeCommun& clType, const wchar_t* pszNom,
                                     const CListeAttributCommun* pclAttributs, int nNombre, signed char bZero,
                                     int nOptions, CVM* pclVM, CXError* pclErreur) {
  // A count or an element size of zero or less leaves nothing to do and succeeds.
  const int nTaille = clType.nGetSize();
  if (nNombre <= 0 || nTaille <= 0) return true;
  if ((s_nGetOperationType(clType.wGetTypeMasque()) & kOP_INIT) == 0) {
    // Types without the initialisation bit are cleared in one call, and only on request; otherwise
    // their bytes stay as they are. Both factors are widened first: 50000 elements of 50000 bytes
    // would exceed an int.
    if (bZero) std::memset(pby, 0, static_cast<std::size_t>(nTaille) * static_cast<std::size_t>(nNombre));
    return true;
  }
  for (int i = 0; i < nNombre; ++i) {
    unsigned char* p = pby + static_cast<std::size_t>(i) * static_cast<std::size_t>(nTaille);
    // The order matters, since bInitElement reads the slot that bInitMemoire has just made valid.
    // A failure stops here: earlier elements stay initialised and later ones untouched, so the
    // caller must not treat the whole array as built.
    if (!bInitMemoire(p, clType, pclVM, pclErreur) ||
        !bInitElement(p, clType, pszNom, pclAttributs, nullptr, nullptr, nOptions | kELT_CREE, pclVM, pclErreur)) {
      return false;
    }
  }
  return true;
}

// ---- Bytewise copies ----------------------------------------------------------------------------

namespace {
// The kinds whose memory a bytewise copy shares by reference (a shared
// string or buffer, or one of the counted objects below): a pointer.
bool bPointeurCopie(u16 w, u32 nExtra) {
  // Asked by both halves of a bytewise copy, so that what AvantCopieMemoire releases matches what
  // ApresCopieMemoire acquires. A kind added here needs a case in both switches.
  if (bBlocPartage(w, nExtra)) return true;
  switch (w) {
    case 18: case 30: case 65: case 110:
    case CTypeCommun::kTYPE_TABLEAU_DYN: case CTypeCommun::kTYPE_STRUCTURE_DYN:
    case 53: case 54: case 55: case 61: case 70: case 136: case 138:
      return true;
    default:
      return false;
  }
}
}  // namespace

void CMemoireKL::AvantCopieMemoire(unsigned char* pby, const CTypeCommun& clType, CVM* pclVM) {
  const u16 w = clType.wGetTypeMasque();
  // Only the kinds below hold a pointer: a smaller value (an integer at the
  // end of an instance) is never read as one.
  if (!bPointeurCopie(w, clType.dwGetExtra())) return;
  // Gives up what the destination holds before its bytes are overwritten; afterwards the pointer
  // would be lost and its reference never returned. The slot is set to null in each case.
  void* p = CMemoireKL::s_pLitPointeur(pby);
  if (bBlocPartage(w, clType.dwGetExtra())) {
    strblock::Libere(p);
    CMemoireKL::s_EcritPointeur(pby, nullptr);
    return;
  }
  switch (w) {
    case 18:
      STR_DeleteA(static_cast<char*>(p));
      CMemoireKL::s_EcritPointeur(pby, nullptr);
      break;
    case 110:
      STR_DeleteW(static_cast<wchar_t*>(p));
      CMemoireKL::s_EcritPointeur(pby, nullptr);
      break;
    case 30: case 65:
      if (p != nullptr) static_cast<CVJUnknown*>(p)->dwRelease();
      CMemoireKL::s_EcritPointeur(pby, nullptr);
      break;
    case CTypeCommun::kTYPE_TABLEAU_DYN: case CTypeCommun::kTYPE_STRUCTURE_DYN:
    case 53: case 54: case 55: case 61: case 70: case 136: case 138:
      if (p != nullptr) gpclServicesValeur->vLibereReference(w, p, pclVM);
      CMemoireKL::s_EcritPointeur(pby, nullptr);
      break;
    default:
      break;
  }
}

void CMemoireKL::ApresCopieMemoire(unsigned char* pby, const CTypeCommun& clType) {
  const u16 w = clType.wGetTypeMasque();
  if (!bPointeurCopie(w, clType.dwGetExtra())) return;
  // At this point the slot holds the source's pointer without a hold of its own. Running this
  // twice on one slot would take one hold too many.
  void* p = CMemoireKL::s_pLitPointeur(pby);
  if (bBlocPartage(w, clType.dwGetExtra())) {
    strblock::Partage(p);
    return;
  }
  if (p == nullptr) return;
  switch (w) {
    case 18:  // a heap text is owned: the copy takes its own
      // The source keeps its text and the slot gets a new one. Sharing the pointer would make both
      // values free the same text at their end.
      CMemoireKL::s_EcritPointeur(pby, STR_pszCreateA(static_cast<const char*>(p)));
      break;
    case 110:
      CMemoireKL::s_EcritPointeur(pby, STR_pszCreateW(static_cast<const wchar_t*>(p)));
      break;
    case 30: case 65:
      static_cast<CVJUnknown*>(p)->dwAddRef();
      break;
    case CTypeCommun::kTYPE_TABLEAU_DYN: case CTypeCommun::kTYPE_STRUCTURE_DYN:
    case 53: case 54: case 55: case 61: case 70: case 136: case 138:
      // The counterpart of vLibereReference in AvantCopieMemoire, with the same type word.
      gpclServicesValeur->vAjouteReference(w, p);
      break;
    default:
      break;
  }
}

namespace {

// Validates and locks two objects for a copy (destination for writing),
// in address order; releases both on every path.
class CAccesDeux {
 public:
  CAccesDeux(u16 wType, void* pDestination, void* pSource, CVM* pclVM, CXError* pclErreur) : m_wType(wType) {
    // With a common order, two threads copying A to B and B to A both start with the lower
    // address, so neither waits for the other while holding what it needs.
    void* p1 = pDestination < pSource ? pDestination : pSource;
    void* p2 = pDestination < pSource ? pSource : pDestination;
    // The flags follow the object and not its rank: if the source has the lower address it is
    // taken first with 0x01, then the destination with 0x03.
    const unsigned n1 = p1 == pDestination ? 0x03u : 0x01u;
    const unsigned n2 = p2 == pDestination ? 0x03u : 0x01u;
    if (gpclServicesValeur->veValideAcces(wType, p1, n1, pclVM, pclErreur) != 0) return;
    // Recorded as soon as it is taken, so that the destructor gives the first object back when the
    // second is refused.
    m_p1 = p1;
    // The same object on both sides is taken once, with the destination's flags.
    if (p2 != p1 && gpclServicesValeur->veValideAcces(wType, p2, n2, pclVM, pclErreur) != 0) return;
    m_p2 = p2;
    m_bOk = true;
  }
  ~CAccesDeux() {
    // Given back in the reverse order of taking, skipping what was not obtained.
    if (m_p2 != nullptr && m_p2 != m_p1) gpclServicesValeur->vFinAcces(m_wType, m_p2);
    if (m_p1 != nullptr) gpclServicesValeur->vFinAcces(m_wType, m_p1);
  }
  bool bOk() const { return m_bOk; }

 private:
  u16 m_wType;
  void* m_p1 = nullptr;
  void* m_p2 = nullptr;
  bool m_bOk = false;
};

}  // namespace

bool CMemoireKL::bCopieMemoire(unsigned char* pbyDestination, unsigned char* pbySource, const CTypeCommun& clType,
                               ISourceAssociation* piSource, const wchar_t* pszNom, CVM* pclVM, CXError* pclErreur) {
  CServicesValeur& s = *gpclServicesValeur;
  // The destination must hold a valid value, since most cases read or release it; raw memory goes
  // through bCopieMemoireVierge instead.
  const u16 w = clType.wGetTypeMasque();
  switch (w) {
    case CTypeCommun::kTYPE_INSTANCE_PTR:
      return s.vbReferenceInstance(pbyDestination, pbySource, clType, piSource, false, pclVM, pclErreur);
    case CTypeCommun::kTYPE_INSTANCE_DYN:
      return s.vbReferenceInstance(pbyDestination, pbySource, clType, piSource, true, pclVM, pclErreur);
    case 37:
      return pbyDestination == pbySource || s.vbCopieInstance(pbyDestination, pbySource, pclVM, pclErreur);
    case 36:
      return pbyDestination == pbySource ||
             s.vbCopieStructure(pbyDestination, pbySource, clType, piSource, pclVM, pclErreur);
    case 34:
      return pbyDestination == pbySource ||
             s.vbCopieTableauFixe(pbyDestination, pbySource, clType, pszNom, pclVM, pclErreur);
    case 111:
      return s.vbCopieObjetDINO(CMemoireKL::s_pLitPointeur(pbyDestination), CMemoireKL::s_pLitPointeur(pbySource),
                                pclVM, pclErreur);
    case kDINO_DYN: {
      void* pSource = CMemoireKL::s_pLitPointeur(pbySource);
      void* pAncien = CMemoireKL::s_pLitPointeur(pbyDestination);
      if (pSource == pAncien) return true;
      // The new reference is taken first and the old one dropped last, once the slot points to the
      // new object. Ending the old object may drop a reference to the source, which the slot's own
      // reference keeps alive.
      if (pSource != nullptr) s.vAjouteReference(111, pSource);
      CMemoireKL::s_EcritPointeur(pbyDestination, pSource);
      if (pAncien != nullptr) s.vLibereReference(111, pAncien, pclVM);
      return true;
    }
    case CTypeCommun::kTYPE_TABLEAU_DYN: {
      void* pDestination = CMemoireKL::s_pLitPointeur(pbyDestination);
      void* pSource = CMemoireKL::s_pLitPointeur(pbySource);
      // The services decide from the type whether assignment copies. If not, both slots share one
      // array and only references change; if so, the elements go into the array the destination
      // already has.
      if (!s.vbCopieSurAffectation(clType)) {
        if (pDestination == pSource) return true;
        if (pSource != nullptr) s.vAjouteReference(w, pSource);
        CMemoireKL::s_EcritPointeur(pbyDestination, pSource);
        if (pDestination != nullptr) s.vLibereReference(w, pDestination, pclVM);
        return true;
      }
      // Under copy on assignment there is no array to fill, so the destination stays null and the
      // call succeeds.
      if (pDestination == nullptr) return true;
      if (pSource == nullptr) {
        // A null source empties the destination: the slot is cleared before its array is released.
        CMemoireKL::s_EcritPointeur(pbyDestination, nullptr);
        s.vLibereReference(w, pDestination, pclVM);
        return true;
      }
      if (pDestination == pSource) return true;
      // Lives until the return is evaluated, so both arrays stay held during the whole copy.
      const CAccesDeux acces(w, pDestination, pSource, pclVM, pclErreur);
      return acces.bOk() && s.vbCopieTableau(pDestination, pSource, pszNom, pclVM, pclErreur);
    }
    case 62: {
      void* pDestination = CMemoireKL::s_pLitPointeur(pbyDestination);
      void* pSource = CMemoireKL::s_pLitPointeur(pbySource);
      if (pDestination == pSource) return true;
      const CAccesDeux acces(w, pDestination, pSource, pclVM, pclErreur);
      return acces.bOk() && s.vbCopieAssociatif(pDestination, pSource, pszNom, pclVM, pclErreur);
    }
    case 113: {
      void* pDestination = CMemoireKL::s_pLitPointeur(pbyDestination);
      void* pSource = CMemoireKL::s_pLitPointeur(pbySource);
      // Two equal pointers, nulls included, succeed at once; otherwise a missing destination
      // container makes the copy fail.
      return pDestination == pSource || (pDestination != nullptr && s.vbCopieConteneur(pDestination, pSource, pclVM,
                                                                                      pclErreur));
    }
    case 65: {
      auto* pclDestination = static_cast<CVJUnknown*>(CMemoireKL::s_pLitPointeur(pbyDestination));
      auto* pclSource = static_cast<const CVJUnknown*>(CMemoireKL::s_pLitPointeur(pbySource));
      // The content goes into the destination's own object, so the two slots stay independent. If
      // either side is null nothing changes and the call still succeeds.
      if (pclDestination != nullptr && pclSource != nullptr && pclDestination != pclSource) {
        s.vCopiePolice(pclDestination, pclSource);
      }
      return true;
    }
    case 31:
      if (pbyDestination != pbySource) clAny(pbyDestination) = clAny(pbySource);
      return true;
    case kNET_DYN: case kWINRT_DYN:
      return true;
    default: {
      // A value copied onto itself is left as it is: releasing first would
      // free what is about to be copied.
      if (pbyDestination == pbySource) return true;
      const int n = clType.nGetSize();
      // Three steps in a fixed order: drop the destination's hold, move the bytes, take a hold for
      // the new pointer. In between, the source's own hold keeps the object alive.
      AvantCopieMemoire(pbyDestination, clType, pclVM);
      if (n > 0) std::memmove(pbyDestination, pbySource, static_cast<std::size_t>(n));
      ApresCopieMemoire(pbyDestination, clType);
      return true;
    }
  }
}

bool CMemoireKL::bCopieMemoireVierge(unsigned char* pbyDestination, unsigned char* pbySource,
                                     const CTypeCommun& clType, const wchar_t* pszNom,
                                     CListeAttributCommun* pclAttributs, int nNombre, CVM* pclVM,
                                     CXError* pclErreur) {
  CServicesValeur& s = *gpclServicesValeur;
  const u16 w = clType.wGetTypeMasque();
  const int nTaille = clType.nGetSize();
  // Fills raw memory: nothing in the destination is read or released beforehand. A count of zero
  // or less succeeds whatever the type, even for type 34, which is refused just below.
  if (nNombre <= 0) return true;
  switch (w) {
    case 34:
      return false;
    case kNET_DYN: case kWINRT_DYN:
      return true;
    case 31: case 36: case 37: case 65: case 111:
    case CTypeCommun::kTYPE_TABLEAU_DYN: case CTypeCommun::kTYPE_INSTANCE_DYN: case CTypeCommun::kTYPE_INSTANCE_PTR:
      // These types cannot be copied as bytes: each element is first built as a valid value, then
      // filled from the source. A failure leaves the earlier elements in place.
      for (int i = 0; i < nNombre; ++i) {
        const std::size_t nDecalage = static_cast<std::size_t>(i) * static_cast<std::size_t>(nTaille);
        unsigned char* pd = pbyDestination + nDecalage;
        unsigned char* ps = pbySource + nDecalage;
        if (w == 111) {
          // Only a valid source object is copied; otherwise the element stays null.
          if (!bInitMemoire(pd, clType, pclVM, pclErreur)) return false;
          void* pSource = CMemoireKL::s_pLitPointeur(ps);
          // Skips the creation, so an element facing an invalid source costs no object and the
          // copy goes on with the next one.
          if (!s.vbObjetDINOValide(pSource)) continue;
          if (!bInitElement(pd, clType, pszNom, pclAttributs, nullptr, nullptr, kELT_CREE, pclVM, pclErreur) ||
              !s.vbCopieObjetDINO(CMemoireKL::s_pLitPointeur(pd), pSource, pclVM, pclErreur)) {
            return false;
          }
          continue;
        }
        // Only type 37 asks for creation here, since vbCopieInstance copies into the instance the
        // slot already holds.
        const int nOptions = w == 37 ? kELT_CREE : 0;
        if (!bInitMemoire(pd, clType, pclVM, pclErreur) ||
            !bInitElement(pd, clType, pszNom, pclAttributs, nullptr, nullptr, nOptions, pclVM, pclErreur)) {
          return false;
        }
        bool bOk = true;
        switch (w) {
          case 31:
            clAny(pd) = clAny(ps);
            break;
          case 36:
            // The structure was initialised just above, so the copy finds valid members to
            // replace.
            bOk = pd == ps || s.vbCopieStructure(pd, ps, clType, nullptr, pclVM, pclErreur);
            break;
          case 37:
            bOk = s.vbCopieInstance(pd, ps, pclVM, pclErreur);
            break;
          case 65:
            // The destination's object was created by bInitMemoire; the copy fills it rather than
            // sharing the source's.
            if (CMemoireKL::s_pLitPointeur(pd) != nullptr && CMemoireKL::s_pLitPointeur(ps) != nullptr) {
              s.vCopiePolice(static_cast<CVJUnknown*>(CMemoireKL::s_pLitPointeur(pd)),
                             static_cast<const CVJUnknown*>(CMemoireKL::s_pLitPointeur(ps)));
            }
            break;
          case CTypeCommun::kTYPE_TABLEAU_DYN: {
            void* pSource = CMemoireKL::s_pLitPointeur(ps);
            // The slot is still null, so there is no old array to release. The array is shared
            // here whatever vbCopieSurAffectation would answer, unlike in bCopieMemoire.
            if (pSource != nullptr) s.vAjouteReference(w, pSource);
            CMemoireKL::s_EcritPointeur(pd, pSource);
            break;
          }
          default:  // 4133, 16421
            // The flag is true for kTYPE_INSTANCE_DYN and false for kTYPE_INSTANCE_PTR, the same
            // choice as in bCopieMemoire.
            bOk = s.vbReferenceInstance(pd, ps, clType, nullptr, w == CTypeCommun::kTYPE_INSTANCE_DYN, pclVM,
                                        pclErreur);
            break;
        }
        if (!bOk) return false;
      }
      return true;
    default: {
      if (nTaille <= 0) return true;
      // One copy for all the elements; memcpy requires that the two areas do not overlap, whereas
      // bCopieMemoire moves its bytes with memmove.
      std::memcpy(pbyDestination, pbySource, static_cast<std::size_t>(nTaille) * static_cast<std::size_t>(nNombre));
      // Types without the reference bit, such as integers, are finished after the block copy; the
      // others need a hold, or a text of their own, for each element.
      if ((s_nGetOperationType(w) & kOP_REFERENCE) != 0) {
        for (int i = 0; i < nNombre; ++i) {
          ApresCopieMemoire(pbyDestination + static_cast<std::size_t>(i) * static_cast<std::size_t>(nTaille), clType);
        }
      }
      return true;
    }
  }
}

// ---- End and reset ---------------------------------------------------------------------------------

void CMemoireKL::TermMemoire(unsigned char* pby, const CTypeCommun& clType, ISourceAssociation* piSource,
                             signed char bFinStructure, signed char bGardeRequete, CVM* pclVM) {
  if (pby == nullptr) return;
  CServicesValeur& s = *gpclServicesValeur;
  const u16 w = clType.wGetTypeMasque();
  // The first word is a pointer only for the types held by pointer: it is
  // read in their cases alone, since a smaller value may end its block.
  const auto pLit = [pby]() { return CMemoireKL::s_pLitPointeur(pby); };
  // (s_bFinSansEffet answers for the types below the first case here.)
  static_assert(!s_bFinSansEffet(16) && s_bFinSansEffet(15));
  switch (w) {
    case 37: case CTypeCommun::kTYPE_INSTANCE_DYN: case CTypeCommun::kTYPE_INSTANCE_PTR: {
      void* p = pLit();
      // The slot is emptied before the release, so anything the release reaches through it sees
      // null, and a second call on the same slot does nothing. The other pointer cases keep this
      // order.
      CMemoireKL::s_EcritPointeur(pby, nullptr);
      // An instance slot is two words wide; the second is cleared too, so nothing of the old value
      // remains.
      CMemoireKL::s_EcritPointeur(pby + sizeof(void*), nullptr);
      if (p != nullptr) s.vLibereReferenceInstance(p, piSource, pclVM);
      return;
    }
    case 111: case kDINO_DYN: {
      void* p = pLit();
      CMemoireKL::s_EcritPointeur(pby, nullptr);
      // Types 111 and 4207 are both released under 111, which matches the word used when
      // bCopieMemoire takes the reference.
      if (p != nullptr) s.vLibereReference(111, p, pclVM);
      return;
    }
    case CTypeCommun::kTYPE_TABLEAU_DYN: case CTypeCommun::kTYPE_STRUCTURE_DYN:
    case 61: case 62: case 113: case 53: case 54: case 55: case 70: case 136: case 138: {
      void* p = pLit();
      CMemoireKL::s_EcritPointeur(pby, nullptr);
      if (p != nullptr) s.vLibereReference(w, p, pclVM);
      return;
    }
    case 30: case 65: {
      void* p = pLit();
      CMemoireKL::s_EcritPointeur(pby, nullptr);
      if (p != nullptr) static_cast<CVJUnknown*>(p)->dwRelease();
      return;
    }
    case 16: case 19: case 28:
      // With a fixed size the characters are inline: there is no pointer to release and the text
      // is left as it is.
      if (clType.dwGetExtra() == 0) {
        void* p = pLit();
        CMemoireKL::s_EcritPointeur(pby, nullptr);
        strblock::Libere(p);
      }
      return;
    case 18: case 110: {
      // A heap text the value owns (PSTRA, PSTRW): freed with it.
      void* p = pLit();
      CMemoireKL::s_EcritPointeur(pby, nullptr);
      // The two widths are freed by different functions, each matching the one that created the
      // text in ApresCopieMemoire.
      if (w == 18) {
        STR_DeleteA(static_cast<char*>(p));
      } else {
        STR_DeleteW(static_cast<wchar_t*>(p));
      }
      return;
    }
    case 20: case 134: {
      void* p = pLit();
      // The text is also the name of a data source, which is closed unless the caller asks to keep
      // it. This needs a machine and must come before the block is released, since the name is
      // read from it.
      if (!bGardeRequete && pclVM != nullptr && p != nullptr) {
        CXYString<wchar_t> clNom;
        if (w == 20) {
          clNom.nAffecteConversion(static_cast<const wchar_t*>(p), -1);
        } else {
          clNom.__nConversion(static_cast<const char*>(p), -1, 0, 1252, 0, nullptr);
        }
        // An empty name closes nothing.
        if (clNom.nGetLongueur() >= 1) s.vbFermeSourceDeDonnees(clNom.pszGet(), pclVM);
      }
      CMemoireKL::s_EcritPointeur(pby, nullptr);
      strblock::Libere(p);
      return;
    }
    case 31: {
      CAny& cl = clAny(pby);
      // A value that carries an array is released by the services; any other goes through a
      // temporary slot, which can be purged with the machine.
      if (!s.vbLibereTableauPorteur(cl, pclVM)) {
        // The objects the value refers to are released with the machine's
        // help: through a slot.
        CSLevel clNiveau;
        const bool bDansNiveau = clNiveau.bConvertTypeANY(&cl, nullptr);
        // Once the slot has the value, type 0 leaves the destructor below nothing to end a second
        // time.
        cl.__SetType(0);
        if (bDansNiveau) clNiveau.PurgeEtVide(pclVM);
      }
      // Destroyed and rebuilt at once: the memory still holds a live, empty CAny that can be
      // assigned or ended again.
      cl.~CAny();
      ::new (static_cast<void*>(pby)) CAny();
      return;
    }
    case 34:
      s.vTermTableauFixe(pby, clType, pclVM);
      return;
    case 35:
      s.vTermStructure(pby, clType, false, pclVM);
      return;
    case 36:
      // Type 36 is ended only on request, whereas type 35 is ended in any case; without the flag
      // its members keep their references.
      if (bFinStructure) s.vTermStructure(pby, clType, true, pclVM);
      return;
    default:
      return;
  }
}

void CMemoireKL::TermMemoireTableau(unsigned char* pby, const CTypeCommun& clType, ISourceAssociation* piSource,
                                    int nNombre, CVM* pclVM) {
  // Types without the end bit, such as integers and dates, are skipped without walking the array.
  if ((s_nGetOperationType(clType.wGetTypeMasque()) & kOP_FIN) == 0) return;
  const int nTaille = clType.nGetSize();
  for (int i = 0; i < nNombre; ++i) {
    // Passes 1 then 0: structures are ended with their members, and the data sources named by the
    // elements are closed.
    TermMemoire(pby + static_cast<std::size_t>(i) * static_cast<std::size_t>(nTaille), clType, piSource, 1, 0, pclVM);
  }
}

bool CMemoireKL::bRAZMemoire(unsigned char* pby, const CTypeCommun& clType, const CListeAttributCommun* pclAttributs,
                             ISourceAssociation* piSource, int nOptions, const wchar_t* pszNom, CVM* pclVM,
                             CXError* pclErreur) {
  CServicesValeur& s = *gpclServicesValeur;
  const u16 w = clType.wGetTypeMasque();
  void* p = CMemoireKL::s_pLitPointeur(pby);
  if (w == 62) {
    // Emptied in place: the object survives, so other slots that refer to it see it empty. A null
    // or refused array returns false, while the dynamic array case below returns true.
    if (p == nullptr || s.veValideAcces(w, p, 0x02, pclVM, nullptr) != 0) return false;
    s.vSupprimeToutAssociatif(p, pclVM);
    s.vFinAcces(w, p);
    return true;
  }
  if (w == CTypeCommun::kTYPE_TABLEAU_DYN) {
    if (p == nullptr || s.veValideAcces(w, p, 0x02, pclVM, nullptr) != 0) return true;
    // The result is kept until the access has been given back, so a failed reset does not leave
    // the array held.
    const bool b = s.vbRAZTableau(p, pclVM, pclErreur);
    s.vFinAcces(w, p);
    return b;
  }
  // With kRAZ_RECREE a valid object is reset where it is and keeps its identity. Without that
  // option it is released by the general path below.
  if (w == 111 && (nOptions & kRAZ_RECREE) != 0) {
    if (!s.vbObjetDINOValide(p)) return true;
    return s.vbRAZObjetDINO(p, pclVM, pclErreur);
  }
  // End, raw initialisation, then element initialisation, in that order: bInitMemoire overwrites
  // the slot without releasing it, and bInitElement relies on the state it leaves.
  TermMemoire(pby, clType, piSource, (nOptions & kRAZ_FIN_STRUCTURE) != 0 ? 1 : 0, 0, pclVM);
  if (!bInitMemoire(pby, clType, pclVM, pclErreur)) return false;
  // Creation is requested only with kRAZ_RECREE; otherwise an instance slot is initialised without
  // asking for a new instance.
  return bInitElement(pby, clType, pszNom, pclAttributs, nullptr, piSource,
                      (nOptions & kRAZ_RECREE) != 0 ? kELT_CREE : 0, pclVM, pclErreur);
}

// ---- Null test ------------------------------------------------------------------------------------

bool CMemoireKL::bOperateurIsNull(const void* p, const CTypeCommun& clType, signed char& bNull,
                                  signed char bDecimalCompacte, CVM* pclVM, CXError* pclErreur) {
  CServicesValeur& s = *gpclServicesValeur;
  const auto* pby = static_cast<const unsigned char*>(p);
  // The return value tells whether the test could be made and bNull gives its answer. Starting
  // from 0 lets the types without a rule answer not null.
  bNull = 0;
  if (clType.bNull()) {
    bNull = 1;
    return true;
  }
  const u16 w = clType.wGetType();
  // An object decides for itself; only a missing one is answered here.
  if (w == CTypeCommun::kTYPE_OBJET) {
    auto* pcl = static_cast<CGeneriqueObjet*>(CMemoireKL::s_pLitPointeur(pby));
    if (pcl == nullptr) {
      bNull = 1;
      return true;
    }
    return pcl->vbIsNull(bNull, pclVM, pclErreur);
  }
  switch (w) {
    case 0:
      bNull = 1;
      return true;
    case 31:
      bNull = clAny(pby).nGetTypeCode() == 0 ? 1 : 0;
      return true;
    case 1: case 4: case 8: case 15:
      bNull = !bNonNul(pby, 4);
      return true;
    case 14:
      bNull = !bNonNul(pby, sizeof(void*));
      return true;
    case 2: case 6:
      bNull = pby[0] == 0;
      return true;
    case 3: case 7:
      bNull = !bNonNul(pby, 2);
      return true;
    case 5: case 9: case 26: case 27:
      bNull = !bNonNul(pby, 8);
      return true;
    case 10:
      bNull = !bNonNul(pby, 10);  // the currency equal to the integer 0
      return true;
    case 11: {
      float f;
      // Copied out because the slot may not be aligned, and compared as a number: negative zero is
      // null although its bytes are not all zero.
      std::memcpy(&f, pby, sizeof f);
      bNull = f == 0.0f;  // false for NaN
      return true;
    }
    case 12: {
      double d;
      std::memcpy(&d, pby, sizeof d);
      bNull = d == 0.0;
      return true;
    }
    case 13: {
      if (bDecimalCompacte) {
        // The extra word packs the precision in bits 8 to 15 and the scale in bits 0 to 7: 0x0A02
        // gives precision 10 and scale 2.
        const int nPrecision = static_cast<int>((clType.dwGetExtra() >> 8) & 0xFF);
        const int nScale = static_cast<int>(clType.dwGetExtra() & 0xFF);
        // A precision of 0 in the type builds the number with the largest precision, while
        // FromMemory still receives the stored 0.
        CDecimal cl(nPrecision > 0 ? nPrecision : CDecimal::kPRECISION_MAX, nScale);
        cl.FromMemory(pby, nPrecision, nScale);
        bNull = CDecimal::__bIsZero(cl.pGetUtileData());
      } else {
        auto* pi = static_cast<IDecimal*>(CMemoireKL::s_pLitPointeur(pby));
        // In the other form the slot holds a pointer to the decimal, and a missing one counts as
        // null.
        bNull = pi == nullptr || CDecimal::__bIsZero(pi->pGetUtileData());
      }
      return true;
    }
    case 24:
      return bDateNulle(reinterpret_cast<const wchar_t*>(pby), bNull, pclErreur);
    case 128:
      return bDateNulle(reinterpret_cast<const char*>(pby), bNull, pclErreur);
    case 25:
      bNull = bHeureNulle(reinterpret_cast<const wchar_t*>(pby));
      return true;
    case 129:
      bNull = bHeureNulle(reinterpret_cast<const char*>(pby));
      return true;
    case 37: case CTypeCommun::kTYPE_INSTANCE_DYN: case CTypeCommun::kTYPE_INSTANCE_PTR: {
      void* pInstance = CMemoireKL::s_pLitPointeur(pby);
      // Either bit of 0x06 makes the instance null: a state of 4 gives 4 & 6 = 4, so null, while a
      // state of 1 gives 0, so not null.
      bNull = pInstance == nullptr || (s.veGetEtatInstance(pInstance) & 0x06) != 0;
      return true;
    }
    case 111: case kDINO_DYN:
      bNull = !s.vbObjetDINOValide(CMemoireKL::s_pLitPointeur(pby));
      return true;
    case CTypeCommun::kTYPE_STRUCTURE_DYN: case 61: case 138:
      bNull = !s.vbValide(w, CMemoireKL::s_pLitPointeur(pby));
      return true;
    case CTypeCommun::kTYPE_TABLEAU_DYN: {
      void* pTableau = CMemoireKL::s_pLitPointeur(pby);
      // An array with no element counts as null, like a missing one.
      bNull = pTableau == nullptr || s.vnGetNbElementTableau(pTableau) == 0;
      return true;
    }
    case 135:
      bNull = CMemoireKL::s_pLitPointeur(pby) == nullptr;
      return true;
    case 136: {
      void* pCombinaison = CMemoireKL::s_pLitPointeur(pby);
      // A combination object without any option set counts as null too.
      bNull = pCombinaison == nullptr || !s.vbCombinaisonAvecOption(pCombinaison);
      return true;
    }
    case 16: case 18: case 19: case 20: case 21: case 22: case 23: case 28: case 30: case 34: case 35: case 36:
    case 53: case 54: case 55: case 58: case 62: case 64: case 65: case 70: case 82: case 83: case 109: case 110:
    case 113: case 134: case 144: case 150: case 151:
      // No rule applies, so bNull stays 0: an empty string, for example, is not null here.
      return true;
    default:
      // The type cannot be tested: the error describes it as an impossible conversion to a
      // boolean, and the caller must ignore bNull.
      CConversionInvalide(clType, CTypeCommun::TypeBOOL).RemplitErreur(pclErreur, kLIEU_TEST_NULL, ERR_VM_TEST_NULL);
      return false;
  }
}


}  // namespace vj
