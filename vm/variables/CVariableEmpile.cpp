// The push of a variable: its value into a stack slot. A plain variable is
// pushed by value through the slot's fill table; a special one shares its
// containers and objects with the slot (one more reference) and copies the
// rest. With the string concatenation that adding to a string variable
// uses.
#include <cstring>
#include <cwchar>
#include <new>
#include <type_traits>

#include "util/any/CAny.h"
#include "util/errors/CXError.h"
#include "util/strings/CKLBIN.h"
#include "util/strings/CXYString.h"
#include "util/strings/StrBlock.h"
#include "vm/Source/CVM.h"
#include "vm/Source/VMstack.h"
#include "vm/classes/CKLClass.h"
#include "vm/module/ErrorDef0.h"
#include "vm/objects/CAccesObjetIHM.h"
#include "vm/objects/CObjetStructureDynamique.h"
#include "vm/types/CMemoireKL.h"
#include "vm/types/CServicesValeur.h"
#include "vm/variables/CInfoEx.h"
#include "vm/variables/CInfoVariable.h"
#include "vm/variables/CVariable.h"

namespace vj {

extern const _stMyModuleInfo gstMyModuleInfo0;

namespace {

// Same number as kTYPE_PORTEUR but another question: this one is compared with the type of a
// variable, the other with the type held inside a dynamic value.
constexpr u16 kTYPE_SANS_TYPE = 50;
constexpr u16 kTYPE_ANY = 31;
constexpr u16 kTYPE_PORTEUR = 50;  // the kind of a dynamic value that carries an object
// The longest text a slot takes (characters).
constexpr long long kLONGUEUR_MAX = 2147483391;

// Returns false in every case, so a failing push can return the call itself. A null error object
// is accepted.
bool bErreurEmpile(CXError* pclErreur) {
  if (pclErreur != nullptr) pclErreur->SetUserError(&gstMyModuleInfo0, ERR_VM_EMPILE);
  return false;
}

// The slot refers to a counted object (one more reference) as type wType.
void EmpileReference(CSLevel* pclNiveau, u16 wType, void* pObjet) {
  // The reference is taken before the slot stores the pointer, so the slot owns what it holds. A
  // null object gives a typed slot with a null pointer and no count.
  if (pObjet != nullptr) gpclServicesValeur->vAjouteReference(wType, pObjet);
  pclNiveau->SetTypeSimple(wType, true);
  pclNiveau->SetPointeur(pObjet);
}

}  // namespace

// ---- Plain variables -----------------------------------------------------------------------------------

bool CVariable::vbEmpile(CSLevel* pclNiveau, CVM* pclVM, CXError* pclErreur, int) {
  // Taken before the property test and held until return, so it covers the property's getter as
  // well as the copy of the value.
  const CVerrouInfoEx clVerrou(m_pclInfoEx);
  // Must precede the memory test: the value of a property comes from its getter, so a variable
  // without memory can still be pushed.
  if (!__bSansPropriete()) return __bGetPropriete(pclNiveau, pclVM, pclErreur);
  if (m_pbyMemoire == nullptr) return bErreurEmpile(pclErreur);
  const u16 w = m_clType.wGetTypeMasque();
  // The commonest numbers as their entries of the fill table make them,
  // without the table.
  switch (w) {
    case 8: {
      i32 n;
      std::memcpy(&n, m_pbyMemoire, sizeof n);
      pclNiveau->RemplitEntier(n);
      return true;
    }
    case 9: case 12:
      // Both types are 8 bytes wide and are copied as they stand.
      pclNiveau->RemplitEnPlace(w, m_pbyMemoire, 8);
      return true;
    default:
      return pclNiveau->bFill(m_pbyMemoire, w, &m_clType, pclErreur);
  }
}

bool CVariable::__bEmpileDECIMAL(CSLevel* pclNiveau) {
  // The type goes with the memory, as the decimal's format is described there and not by the slot.
  pclNiveau->FillDecimal(m_pbyMemoire, m_clType);
  return true;
}

template <typename T>
int CVariable::__nConcateneChaine(CSLevel* pclNiveau, CVM* pclVM, CXError* pclErreur) {
  // The target follows T, so the text to add always arrives in the character width of the variable
  // it is added to.
  const CTypeCommun& clCible = std::is_same_v<T, char> ? CTypeCommun::TypeDSTRA : CTypeCommun::TypeDSTRW;
  // The converted value: a shared string (or none) holding one reference
  // for us, given back on every path.
  void* pAjout = nullptr;
  const int nCode = CVM::s_nConvertirDepassement(pclNiveau->pbyGetValeur(), pclNiveau->clGetType(), &pAjout, clCible, 1,
                                                 nullptr, pclVM, pclErreur);
  // Codes from 100 up are failures and go back to the caller; lower ones let the addition
  // continue.
  if (nCode >= 100) return nCode;
  struct STLibere {
    void* p;
    ~STLibere() { strblock::Libere(p); }
  } clLibere{pAjout};
  const auto* pszAjout = static_cast<const T*>(pAjout);
  // The block's header counts bytes: 10 bytes make 5 characters when T is two bytes wide. An
  // absent block counts as an empty text.
  const int nAjout = pszAjout != nullptr ? static_cast<int>(strblock::Header(pszAjout)->nLength / sizeof(T)) : 0;
  // Zero means the memory holds a string object that can grow; another value is the capacity of an
  // inline text, in characters.
  const u32 nCapacite = m_clType.dwGetExtra();
  if (nCapacite == 0) {
    if (nAjout == 0) return 0;
    auto* pcl = std::launder(reinterpret_cast<CXYString<T>*>(m_pbyMemoire));
    const int n = pcl->nConcat(pszAjout, nAjout);
    // Codes below 100 are folded into 0, so the caller sees either success or a failure.
    return n >= 100 ? n : 0;
  }
  // An inline text of N characters and a terminating zero.
  auto* psz = reinterpret_cast<T*>(m_pbyMemoire);
  u32 nLongueur = 0;
  while (nLongueur < nCapacite && psz[nLongueur] != 0) ++nLongueur;
  // What does not fit is cut without an error: with a capacity of 10 and 8 characters present, an
  // addition of 5 copies 2. The subtraction cannot go below zero because the scan stops at the
  // capacity.
  const u32 nCopie = nCapacite - nLongueur < static_cast<u32>(nAjout) ? nCapacite - nLongueur : static_cast<u32>(nAjout);
  if (nCopie > 0) std::memcpy(psz + nLongueur, pszAjout, nCopie * sizeof(T));
  // The index can equal the capacity, so the memory must have room for one character more than it.
  psz[nLongueur + nCopie] = 0;
  return 0;
}

// The template's body is in this source file, so other units can link only to the two forms
// instantiated here.
template int CVariable::__nConcateneChaine<char>(CSLevel*, CVM*, CXError*);
template int CVariable::__nConcateneChaine<wchar_t>(CSLevel*, CVM*, CXError*);

// ---- Special variables -------------------------------------------------------------------------------------

void CVariableSpecial::__GetNomRequete(CXYString<wchar_t>& clNom) const {
  const void* p = m_pbyMemoire != nullptr ? CMemoireKL::s_pLitPointeur(m_pbyMemoire) : nullptr;
  // Without a text the caller's string is left as it was.
  if (p == nullptr) return;
  // Type 20 holds a wide string object that is copied directly; the other type holds 8-bit text,
  // converted from code page 1252 with the length given by its block header.
  if (m_clType.wGetTypeMasque() == 20) {
    clNom = *reinterpret_cast<const CXYString<wchar_t>*>(m_pbyMemoire);
    return;
  }
  const auto* psz = static_cast<const char*>(p);
  clNom.__nConversion(psz, static_cast<int>(strblock::Header(psz)->nLength), 0, 1252, 0, nullptr);
}

bool CVariableSpecial::__bEmpileComposee(CSLevel* pclNiveau, CVM* pclVM, CXError* pclErreur) {
  const long long nTaille = m_clType.nGetSize();
  // An open size (-1) ends at the first zero byte.
  long long n = nTaille;
  if (m_pbyMemoire == nullptr) {
    n = 0;
  } else if (nTaille < 0) {
    n = 0;
    while (n < kLONGUEUR_MAX && m_pbyMemoire[n] != 0) ++n;
  }
  // Tested before the casts to int below, which therefore cannot overflow.
  if (n > kLONGUEUR_MAX) return bErreurEmpile(pclErreur);
  // The same bytes become a text (type 19) in ANSI mode and a binary block (type 28) otherwise.
  // With a length of 0 nothing is copied and an empty value is pushed.
  if (CVM::s_bModeAnsi(pclVM)) {
    CXYString<char> s;
    if (n > 0 && s.nConcat(reinterpret_cast<const char*>(m_pbyMemoire), static_cast<int>(n)) >= 100) {
      return bErreurEmpile(pclErreur);
    }
    return pclNiveau->bFill(&s, 19, nullptr, pclErreur);
  }
  CKLBIN clBloc;
  if (n > 0 && clBloc.nAssign(m_pbyMemoire, static_cast<int>(n), 0) >= 100) return bErreurEmpile(pclErreur);
  return pclNiveau->bFill(&clBloc, 28, nullptr, pclErreur);
}

bool CVariableSpecial::vbEmpile(CSLevel* pclNiveau, CVM* pclVM, CXError* pclErreur, int nFlagsSignes) {
  const auto nFlags = static_cast<unsigned int>(nFlagsSignes);
  // The lock on the extra information is left out when the caller passes kEMPILE_SANS_VERROU.
  const CVerrouInfoEx clVerrou((nFlags & kEMPILE_SANS_VERROU) == 0 ? m_pclInfoEx : nullptr);
  if (!__bSansPropriete()) return __bGetPropriete(pclNiveau, pclVM, pclErreur);
  const u16 w = m_clType.wGetTypeMasque();
  if (w == kTYPE_SANS_TYPE) return false;  // an untyped parameter never initialised
  if (m_pbyMemoire == nullptr) {
    // Instance types get their own error, naming the class. The dynamic_cast is needed because the
    // type's structure may be something other than a class.
    if (w == 37 || w == CTypeCommun::kTYPE_INSTANCE_DYN || w == CTypeCommun::kTYPE_INSTANCE_PTR) {
      if (pclErreur != nullptr) {
        const CBaseTypeStructure* pcl = m_clType.pclGetTypeStructure();
        const auto* pclClasse = dynamic_cast<const CKLCommunClass*>(pcl);
        pclErreur->SetUserError(&gstMyModuleInfo0, ERR_VM_INSTANCE_INEXISTANTE,
                                pclClasse != nullptr ? pclClasse->clGetNom().pszGet() : L"");
      }
      return false;
    }
    return bErreurEmpile(pclErreur);
  }
  // A shared string as its entry of the fill table makes it, without the
  // table.
  if ((w == 16 || w == 19) && m_clType.dwGetExtra() == 0) {
    // With an extra of 0 the memory holds a pointer to the string's block, which the slot shares.
    // A sized string is inline text and goes to the fill table at the end.
    pclNiveau->RemplitPartage(w, CMemoireKL::s_pLitPointeur(m_pbyMemoire));
    return true;
  }
  CServicesValeur& s = *gpclServicesValeur;
  // The object of the types held by pointer (read only for them: the
  // memory of other types may be shorter than a pointer).
  const auto Objet = [this] { return CMemoireKL::s_pLitPointeur(m_pbyMemoire); };
  // A case that breaks falls to the fill table after the switch; a case that returns has filled
  // the slot itself.
  switch (w) {
    case 13:
      return __bEmpileDECIMAL(pclNiveau);
    case 20: case 134: {
      // Without this flag the variable is pushed as an ordinary value. With it, the slot receives
      // the query element found under that name.
      if ((nFlags & kEMPILE_ELEMENT_QB) == 0) break;
      // The context is created on demand and must exist before the element is requested.
      if (pclVM == nullptr || pclVM->pclCreeContexteQB(pclErreur) == nullptr) return false;
      CXYString<wchar_t> clNom;
      __GetNomRequete(clNom);
      CGeneriqueObjet* pcl = s.vpclCreeElementQB(clNom.pszGet(), pclVM, pclErreur);
      if (pcl == nullptr) return false;
      pclNiveau->SetTypeSimple(CTypeCommun::kTYPE_OBJET, true);
      // No reference is added: the one that came with the element passes to the slot.
      pclNiveau->SetPointeur(pcl);
      return true;
    }
    case 28: {
      const u32 nTaille = m_clType.dwGetExtra();
      // A zero size means a shared block, left to the fill table; a sized one is inline bytes,
      // copied into a block first.
      if (nTaille == 0) break;
      CKLBIN clBloc;
      if (clBloc.nAssign(m_pbyMemoire, static_cast<int>(nTaille), 0) >= 100) return bErreurEmpile(pclErreur);
      return pclNiveau->bFill(&clBloc, 28, nullptr, pclErreur);
    }
    case kTYPE_ANY: {
      const auto* pclValeur = std::launder(reinterpret_cast<const CAny*>(m_pbyMemoire));
      if (pclValeur->nGetType() == kTYPE_PORTEUR) {
        // A dynamic value that carries an array is pushed as that array; one carrying something
        // else is pushed as it is.
        if (void* pTableau = s.vpGetTableauPorteur(*pclValeur)) {
          EmpileReference(pclNiveau, CTypeCommun::kTYPE_TABLEAU_DYN, pTableau);
          return true;
        }
      }
      break;
    }
    case 34:
      pclNiveau->SetTypeSimple(34, true);
      pclNiveau->clGetType().SetTypeStructure(m_clType.pclGetTypeStructure());
      // The slot points at the variable's own memory, with no copy and no reference, so it is
      // usable only while that memory lives.
      pclNiveau->SetPointeur(m_pbyMemoire);
      return true;
    case 35:
      return __bEmpileComposee(pclNiveau, pclVM, pclErreur);
    case 36:
      pclNiveau->EmpileObjetStructure(m_pbyMemoire, m_clType.pclGetTypeStructure());
      return true;
    case 37: case CTypeCommun::kTYPE_INSTANCE_DYN: case CTypeCommun::kTYPE_INSTANCE_PTR: {
      auto* pclInstance = static_cast<CInstanceClasse*>(Objet());
      CKLManipClass* pclManipulateur = nullptr;
      // The memory holds two pointers in a row, the instance and then its manipulator, which is
      // read one pointer further on.
      std::memcpy(&pclManipulateur, m_pbyMemoire + sizeof(void*), sizeof pclManipulateur);
      pclNiveau->EmpileObjetUtilisateur(pclInstance, pclManipulateur);
      return true;
    }
    case 58:
      // The variable stands for one element of an array; this case and the next two push the
      // element at m_nIndiceElement.
      return CMemoireKL::bEmpileDSTRX_ARR(pclNiveau, Objet(), m_nIndiceElement, pclErreur);
    case 64:
      return CMemoireKL::bEmpileINT_ARR(pclNiveau, Objet(), m_nIndiceElement, pclErreur);
    case 82:
      return CMemoireKL::bEmpileANY_ARR(pclNiveau, Objet(), m_nIndiceElement, pclErreur);
    case 62:
      EmpileReference(pclNiveau, 62, Objet());
      return true;
    case 111: case 0x106F: {
      void* pObjet = Objet();
      if (pObjet == nullptr) {
        // A null object is a legal value here, whereas type 113 below treats it as an error.
        pclNiveau->EmpileObjetDINO(nullptr);
        return true;
      }
      if (!s.vbObjetDINOValide(pObjet)) {
        CVM::s_RemplitErreurObjetDynamique(pclErreur, ERR_VM_OBJET_DYNAMIQUE_INVALIDE, pszGetNomVariable());
        return false;
      }
      // Comes after the validity test, so a refused object keeps its count. Both codes are counted
      // as 111: 0x106F is 0x1000 plus 0x6F, which is 111.
      s.vAjouteReference(111, pObjet);
      pclNiveau->EmpileObjetDINO(static_cast<CObjetDINO*>(pObjet));
      return true;
    }
    case 113: {
      void* pObjet = Objet();
      if (pObjet == nullptr) {
        if (pclErreur != nullptr) {
          pclErreur->SetUserError(&gstMyModuleInfo0, ERR_VM_VARIABLE_INDISPONIBLE, pszGetNomVariable());
        }
        return false;
      }
      EmpileReference(pclNiveau, 113, pObjet);
      return true;
    }
    case 138:
      // The access object pushes its own content if the field or the no-lock flag is set, or if
      // the object flag comes without the value flag. Object and value flags together go to the
      // fill table.
      if ((nFlags & (kEMPILE_CHAMP | kEMPILE_SANS_VERROU)) != 0 ||
          (nFlags & (kEMPILE_OBJET | kEMPILE_VALEUR)) == kEMPILE_OBJET) {
        auto* pcl = static_cast<CAccesObjetIHM*>(Objet());
        const CInfoVariable clInfo(pszGetNomVariable());
        // Checked through a static function before the virtual call, which needs a live object.
        if (CAccesObjetIHM::s_eVerifieValidite(pcl, &clInfo, pclErreur) != CAccesObjetIHM::VALIDITE_OK) return false;
        return pcl->vbEmpile(pclNiveau, pclVM, pclErreur, static_cast<int>(nFlags));
      }
      break;
    case CTypeCommun::kTYPE_TABLEAU_DYN:
      EmpileReference(pclNiveau, CTypeCommun::kTYPE_TABLEAU_DYN, Objet());
      return true;
    case CTypeCommun::kTYPE_STRUCTURE_DYN: {
      auto* pcl = static_cast<CObjetStructureDynamique*>(Objet());
      if (pcl == nullptr || pcl->pbyGetMemoire() == nullptr) {
        // No structure, or one without data: words {0, 0} / {0, 1}.
        pclNiveau->SetTypeSimple(CTypeCommun::kTYPE_STRUCTURE_DYN, false);
        pclNiveau->SetPointeur(nullptr);
        // The second word separates the two empty cases: 0 when there is no structure, 1 when
        // there is one without data. Neither takes a reference.
        pclNiveau->Ecrit<u64>(pcl != nullptr ? 1 : 0, CSLevel::kOFFSET_MOT1);
        return true;
      }
      EmpileReference(pclNiveau, CTypeCommun::kTYPE_STRUCTURE_DYN, pcl);
      return true;
    }
    default:
      break;
  }
  // The remaining types, and the cases above that broke out of the switch, are pushed from memory
  // according to their masked type.
  return pclNiveau->bFill(m_pbyMemoire, w, &m_clType, pclErreur);
}

}  // namespace vj
