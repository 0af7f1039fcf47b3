// What components read of the parameters of the call they serve beyond
// plain texts (vmParametreComposante.cpp): values kept null, objects,
// variable interfaces, names, controls, lists of values and strings
// converted for them; the pushes of native memory, dynamic values and
// texts in the code page a component names; and the few services that
// the machine's own functions run on their stacked parameters (average,
// object family, variant and binary conversions, type descriptors).
//
// Parameter i of n (from 1) is the slot at depth n - i + 1. A reader given
// i > n does nothing, answers false (or null) and empties the caller's
// error object when it holds an error; the readers never move the top.
#include <cstring>
#include <cwchar>

#include "include/IObjetAPCode.h"
#include "util/any/CAny.h"
#include "util/errors/ModuleInfo.h"
#include "util/strings/CXYString.h"
#include "util/strings/STTabAny.h"
#include "include/IInfoLocale.h"
#include "vm/Source/CConversionInvalide.h"
#include "vm/Source/CVM.h"
#include "vm/Source/VMstack.h"
#include "vm/arrays/CObjetTableau.h"
#include "vm/classes/CGestPOO.h"
#include "vm/context/CContexteExecution.h"
#include "vm/module/ErrorDef0.h"
#include "vm/objects/CAccesObjetIHM.h"
#include "vm/objects/CGeneriqueObjet.h"
#include "vm/objects/CKLVariable.h"
#include "vm/objects/CParametreAny.h"
#include "vm/objects/CParametreExecution.h"
#include "vm/startup/CMainVM.h"
#include "vm/types/CMemoireKL.h"
#include "vm/types/CTypeCommun.h"
#include "vm/types/NomType.h"
#include "util/values/CDateTimeBase.h"
#include "util/strings/StrBlock.h"
#include "util/strings/CKLBIN.h"
#include "vm/classes/CKLCommunClass.h"

namespace vj {

extern const _stMyModuleInfo gstMyModuleInfo0;

namespace {

constexpr u16 kDSTRW = 16;
constexpr u16 kDSTRA = 19;
constexpr u16 kVARIABLE_INTERFACE = 89;
constexpr u16 kCHAMP = 138;
constexpr u16 kTABANY = 83;
constexpr u16 kDUREE = 27;
constexpr u16 kDATEHEURE = 26;
constexpr u16 kDATE = 24;
constexpr u16 kHEURE = 25;
constexpr u16 kBIN = 28;
constexpr u16 kVARIANT = 31;
constexpr u16 kIOBJACODE = 57;
constexpr int kLIEU_VARIANT = 71;
constexpr int kLIEU_BINAIRE = 7;
// The precision word of a decimal declared without one.
constexpr u32 kPRECISION_DECIMAL_DEFAUT = 9734;

void VideErreur(CXError* pclErreur) {
  if (pclErreur != nullptr && pclErreur->eGetErrorLevel() != CXError::ERRORLEVEL_NONE) pclErreur->RAZ();
}

// Compares the full type, flags included. Null means either that the slot is no object or that its
// object pointer is null.
CGeneriqueObjet* pclObjetDe(const CSLevel* pcl) {
  return pcl->wGetType() == CSLevel::kTYPE_OBJET ? static_cast<CGeneriqueObjet*>(pcl->pGetPointeur()) : nullptr;
}

// The flag is set explicitly, so the readers hand back a null value rather than one with a default
// content.
CAny AnyNull() {
  CAny cl;
  cl.SetNull(true);
  return cl;
}

}  // namespace

// ---- Pushes ------------------------------------------------------------------------------------

bool CVM::bPushGenerique(void* pValeur, unsigned int nType, CXError* pclErreur) {
  // A fill that fails leaves the top where it was.
  if (!m_pclSommetPile->bFill(pValeur, static_cast<u16>(nType), nullptr, pclErreur)) return false;
  // Reached after a successful fill, so a refused value does not count as a parameter.
  return __bApresPushComposante(pclErreur);
}

bool CVM::bPushParam(const CAny* pclValeur, CXError* pclErreur) {
  // The slot is pushed whatever the conversion reports.
  m_pclSommetPile->bConvertTypeANY(pclValeur, pclErreur);
  return __bApresPushComposante(pclErreur);
}

bool CVM::__bPushStringCodePage(const wchar_t* psz, bool bAnsi, unsigned int nCodePage, CXError* pclErreur) {
  // The slot does the conversion: bAnsi chooses the kind of text, nCodePage the code page used for
  // it.
  m_pclSommetPile->Push_CodePage(psz, bAnsi, nCodePage);
  return __bApresPushComposante(pclErreur);
}

namespace {
// Falls back to 1252 when there is no locale object.
unsigned int nCodePageCourant() {
  IInfoLocale* pi = CInformationDLL::ms_piInfoLocale;
  return pi != nullptr ? static_cast<unsigned int>(pi->vnGetCurrentCodePage()) : 1252u;
}
}  // namespace

// The bPushStringW_ forms differ only in the code page they pass: the current one here, 0 for ACP
// and 1252 for Latin.
bool CVM::bPushStringW_Cur(const wchar_t* psz, signed char bAnsi, CXError* pclErreur) {
  return __bPushStringCodePage(psz, bAnsi != 0, nCodePageCourant(), pclErreur);
}
bool CVM::bPushStringW_ACP(const wchar_t* psz, signed char bAnsi, CXError* pclErreur) {
  return __bPushStringCodePage(psz, bAnsi != 0, 0, pclErreur);
}
bool CVM::bPushStringW_Latin(const wchar_t* psz, signed char bAnsi, CXError* pclErreur) {
  return __bPushStringCodePage(psz, bAnsi != 0, 1252, pclErreur);
}
// The forms without bAnsi take the choice from the machine's ANSI mode instead.
bool CVM::bPushStringW_Cur(const wchar_t* psz, CXError* pclErreur) {
  return __bPushStringCodePage(psz, __bModeAnsi(), nCodePageCourant(), pclErreur);
}
bool CVM::bPushStringW_ACP(const wchar_t* psz, CXError* pclErreur) {
  return __bPushStringCodePage(psz, __bModeAnsi(), 0, pclErreur);
}
bool CVM::bPushStringW_Latin(const wchar_t* psz, CXError* pclErreur) {
  return __bPushStringCodePage(psz, __bModeAnsi(), 1252, pclErreur);
}

bool CVM::bPushVariant(void*, CXError*) { return false; }

bool CVM::bPushTableau(IKLTableau* piTableau, CXError* pclErreur) {
  // The array object in which the face lies, with a reference of the slot
  // (atomic: the count is).
  CObjetTableau* pclTableau = CObjetTableau::s_pclDepuisInterface(piTableau);
  // Counted before the slot receives the pointer, so the array outlives the caller's own
  // reference. A null array is pushed too, as an array slot with a null pointer.
  if (pclTableau != nullptr) pclTableau->vAddRef();
  // The same code is tested by vbParametreGetIKLTableau to recognise an array slot.
  m_pclSommetPile->SetTypeSimple(4130, true);
  m_pclSommetPile->SetPointeur(pclTableau);
  return __bApresPushComposante(pclErreur);
}

// ---- Workers of the readers ------------------------------------------------------------------

bool CVM::__bArgIKLVariable(int nProfondeur, IKLVariable** ppi, bool bAccepteValeur, CXError* pclErreur) {
  *ppi = nullptr;
  // The cases are tried in order: an object gives its variable, a variable slot gives its own, and
  // a plain value is accepted only with bAccepteValeur.
  CSLevel* pcl = pclGetNiveau(nProfondeur);
  if (pcl == nullptr) return false;
  if (CGeneriqueObjet* pclObjet = pclObjetDe(pcl)) {
    *ppi = pclObjet->vpclGetKLVariable(this);
    return *ppi != nullptr;
  }
  if (pcl->wGetTypeMasque() == kVARIABLE_INTERFACE) {
    auto* pclVariable = static_cast<CKLVariable*>(pcl->pGetPointeur());
    // The caller receives a reference of its own. A slot with a null variable answers true with a
    // null *ppi.
    if (pclVariable != nullptr) pclVariable->AddRef();
    *ppi = pclVariable;
    return true;
  }
  if (!bAccepteValeur) return false;
  // A value: a value object made from the slot stands for it from now on.
  auto* pclValeur = new CValeurAny();  // one reference, the slot's
  // Tried before the slot is touched: on failure the new object is released and the slot keeps its
  // value.
  if (!pclValeur->bAffecteValeurInitiale(pcl, 0, this, pclErreur)) {
    pclValeur->vRelease();
    return false;
  }
  // The old value is given up once its copy is in the object. The slot is then emptied and retyped
  // as the owner of the object's single reference, so a second read of this parameter takes the
  // object branch above.
  if (pcl->bProprietaire()) pcl->Purge(this);
  pcl->__Vide();
  pcl->SetTypeSimple(CSLevel::kTYPE_OBJET, true);
  pcl->SetPointeur(static_cast<CGeneriqueObjet*>(pclValeur));
  *ppi = pclValeur->vpclGetKLVariableAutonome(this);
  return true;
}

bool CVM::__bArgAnyError(int i, int nProfondeur, CAny* pclValeur, bool bValeurSeule, CXError* pclErreur) {
  CSLevel* pcl = pclGetNiveau(nProfondeur);
  if (pcl == nullptr) return false;
  // bValeurSeule reduces an object to its value; otherwise the object itself may be returned.
  const bool b = bValeurSeule ? pcl->bGetValeurAny(*pclValeur, 0, this, pclErreur)
                              : pcl->bGetObjetOuValeurAny(*pclValeur, 0, this, pclErreur);
  // i serves just to name the parameter in the message; the slot is found by nProfondeur.
  if (!b && pclErreur != nullptr) pclErreur->AddUserMessageFirst(&gstMyModuleInfo0, kMSG_PARAMETRE_DECLARATION, i);
  return b;
}

bool CVM::__bArgAnyErrorNULL(int i, int nProfondeur, CAny* pclValeur, CXError* pclErreur) {
  CSLevel* pcl = pclGetNiveau(nProfondeur);
  if (pcl == nullptr) return false;
  // 1. A window or report control whose displayed value is empty.
  if (CGeneriqueObjet* pclObjet = pclObjetDe(pcl)) {
    const int eGenre = pclObjet->eGetType();
    if (eGenre == CGeneriqueObjet::TYPE_FENETRE || eGenre == 7) {
      if (auto* pclAcces = dynamic_cast<CAccesObjetIHM*>(pclObjet)) {
        // No error object is passed: a control that does not report an empty display goes on to
        // the ordinary reading below.
        if (pclAcces->bValeurAfficheeVide(this, nullptr)) {
          *pclValeur = AnyNull();
          return true;
        }
      }
    }
  }
  // 2.
  if (!pcl->bGetValeurAny(*pclValeur, 0, this, pclErreur)) {
    if (pclErreur != nullptr) pclErreur->AddUserMessageFirst(&gstMyModuleInfo0, kMSG_PARAMETRE_DECLARATION, i);
    return false;
  }
  // 3.
  if (pcl->clGetType().bNull()) *pclValeur = AnyNull();
  return true;
}

// ---- Readers ---------------------------------------------------------------------------------

bool CVM::vbParametreGetAnyObjet(int i, int n, CAny* pclValeur, CXError* pclErreur) {
  // The depth is computed here without __pclParametre, so both bounds are checked first. Otherwise
  // i = 0 would reach a slot below the parameters.
  if (i > n || i < 1) {
    VideErreur(pclErreur);
    return false;
  }
  return __bArgAnyError(i, n - i + 1, pclValeur, false, pclErreur);
}

bool CVM::bParametreGetAnyNULL(int i, int n, CAny* pclValeur, CXError* pclErreur) {
  if (i > n || i < 1) {
    VideErreur(pclErreur);
    return false;
  }
  return __bArgAnyErrorNULL(i, n - i + 1, pclValeur, pclErreur);
}

// There is no error object for the caller, so false is the only sign of failure. m_clErreur serves
// during the attempt and is emptied if it fails.
bool CVM::bParametreGetValeur(int i, int n, CAny* pclValeur) {
  CSLevel* pcl = i <= n ? pclGetNiveau(n - i + 1) : nullptr;
  if (pcl == nullptr || pclValeur == nullptr) return false;
  bool b;
  if (CGeneriqueObjet* pclObjet = pclObjetDe(pcl)) {
    b = pclObjet->vbEmpileAny(*pclValeur, 0, this, &m_clErreur);
  } else if (pcl->wGetTypeMasque() == kCHAMP) {
    // A slot of this type does not hold the value itself, so the value is fetched through the slot
    // rather than converted from its bytes.
    b = pcl->__eGetValeurChamp(*pclValeur, 0, this, &m_clErreur) == CMemoireKL::ECA_FAIT;
  } else {
    b = CMemoireKL::eConvToAny(pcl->pbyGetValeur(), pcl->clGetType(), *pclValeur, CMemoireKL::kANY_NIVEAU,
                               &m_clErreur) == CMemoireKL::ECA_FAIT;
  }
  // An attempt that fails leaves no error behind.
  if (!b) m_clErreur.RAZ();
  return b;
}

bool CVM::bParametreGetIVariable(int i, int n, IKLVariable** ppi, CXError* pclErreur) {
  if (i > n) {
    VideErreur(pclErreur);
    return false;
  }
  // With false the slot is left as it is: a plain value answers false.
  return __bArgIKLVariable(n - i + 1, ppi, false, pclErreur);
}

bool CVM::bParametreGetIVariableValeur(int i, int n, IKLVariable** ppi, CXError* pclErreur) {
  if (i > n) {
    VideErreur(pclErreur);
    return false;
  }
  // With true a plain value is replaced in its slot by a value object, so this reader can change
  // the type of the slot.
  return __bArgIKLVariable(n - i + 1, ppi, true, pclErreur);
}

bool CVM::bParametreGetIVariableNom(int i, int n, IKLVariable** ppi, unsigned int, CXError* pclErreur) {
  *ppi = nullptr;
  if (i > n) {
    VideErreur(pclErreur);
    return false;
  }
  CSLevel* pcl = pclGetNiveau(n - i + 1);
  if (pcl == nullptr) return false;
  // Objects are recognised by their full type, as in pclObjetDe; the other cases compare the type
  // without its flags.
  switch (pcl->wGetType() == CSLevel::kTYPE_OBJET ? CSLevel::kTYPE_OBJET : pcl->wGetTypeMasque()) {
    case kDSTRW: {
      // A string is taken as the name of a variable and looked up. A null pointer is the empty
      // name.
      const auto* psz = static_cast<const wchar_t*>(pcl->pGetPointeur());
      *ppi = piGetVariable(psz != nullptr ? psz : L"", 0, nullptr);
      return *ppi != nullptr;
    }
    case CSLevel::kTYPE_OBJET: {
      CGeneriqueObjet* pclObjet = pclObjetDe(pcl);
      *ppi = pclObjet != nullptr ? pclObjet->vpclGetKLVariable(this) : nullptr;
      return *ppi != nullptr;
    }
    case kVARIABLE_INTERFACE: {
      auto* pclVariable = static_cast<CKLVariable*>(pcl->pGetPointeur());
      if (pclVariable != nullptr) pclVariable->AddRef();
      *ppi = pclVariable;
      return true;
    }
    default:
      // A parameter of another type answers true with a null *ppi, so the caller must test the
      // pointer as well as the answer.
      return true;
  }
}

// The name is given as a pointer, not a copy. For a string slot it is the slot's own text, which
// ends with the slot or its next conversion.
bool CVM::bParametreGetNomVariable(int i, int n, const wchar_t** ppszNom, unsigned int, CXError* pclErreur) {
  *ppszNom = nullptr;
  if (i > n) {
    VideErreur(pclErreur);
    return false;
  }
  CSLevel* pcl = pclGetNiveau(n - i + 1);
  if (pcl == nullptr) return false;
  if (CGeneriqueObjet* pclObjet = pclObjetDe(pcl)) {
    *ppszNom = pclObjet->vpszGetName();
  } else if (pcl->wGetTypeMasque() == kDSTRW) {
    const auto* psz = static_cast<const wchar_t*>(pcl->pGetPointeur());
    *ppszNom = psz != nullptr ? psz : L"";
  } else if (pcl->wGetTypeMasque() == kVARIABLE_INTERFACE) {
    // Two steps can be missing here, the variable and then its object; both give a null name.
    auto* pclVariable = static_cast<CKLVariable*>(pcl->pGetPointeur());
    CGeneriqueObjet* pclObjet = pclVariable != nullptr ? pclVariable->pclGetObjet() : nullptr;
    *ppszNom = pclObjet != nullptr ? pclObjet->vpszGetName() : nullptr;
  }
  // True even when no name was found: a slot of another type leaves *ppszNom null.
  return true;
}

bool CVM::bGetObjetAPCodeParametre(int i, int n, IObjetAPCode** ppi, CXError* pclErreur) {
  *ppi = nullptr;
  if (i > n) {
    VideErreur(pclErreur);
    return false;
  }
  CSLevel* pcl = pclGetNiveau(n - i + 1);
  if (pcl == nullptr) return false;
  CGeneriqueObjet* pclObjet = pclObjetDe(pcl);
  // A parameter that is no object is not an error: true with a null *ppi. An object that gives no
  // interface answers false.
  if (pclObjet == nullptr) return true;
  *ppi = pclObjet->vpiGetObjetAPCode(this, pclErreur);
  return *ppi != nullptr;
}

bool CVM::vbParametreGetTabAny(int i, int n, STTabAny& stTab, CXError* pclErreur) {
  // Emptied first, so a slot of another type answers true with an empty list.
  stTab = STTabAny{};
  if (i > n) {
    VideErreur(pclErreur);
    return false;
  }
  const CSLevel* pcl = pclGetNiveau(n - i + 1);
  if (pcl != nullptr && pcl->wGetTypeMasque() == kTABANY) {
    // Points at the slot's own elements without copying them: the list is usable while the slot
    // is.
    stTab.pclTab = static_cast<CAny*>(pcl->pGetPointeur());
    stTab.nNb = pcl->nGetCompte();
  }
  return true;
}

bool CVM::vbParametreGetIKLTableau(int i, int n, IKLTableau*& piTableau, unsigned short, ITypeDescription*,
                                   CXError* pclErreur) {
  piTableau = nullptr;
  if (i > n) {
    VideErreur(pclErreur);
    return false;
  }
  const CSLevel* pcl = pclGetNiveau(n - i + 1);
  if (pcl != nullptr && pcl->wGetTypeMasque() == 4130 && pcl->pGetPointeur() != nullptr) {
    // No reference is added, unlike in bPushTableau: the slot keeps the array alive, and a caller
    // that wants it longer must add its own.
    piTableau = static_cast<CObjetTableau*>(pcl->pGetPointeur());
  }
  return true;
}

// Converts into a separate string and leaves the result to the caller, whereas
// vpszParametreGetPCWSTR converts the slot to a string and lends its text.
template <typename T>
bool CVM::__bParametreGetCString(int i, int n, CXYString<T>& clResultat, const STOCAW* pstOptions,
                                 CXError* pclErreur) {
  CSLevel* pcl = __pclParametre(i, n);
  if (pcl == nullptr) {
    VideErreur(pclErreur);
    return false;
  }
  // The slot is first made a plain value; 0 means that this failed.
  if (pcl->ePrepareValeur(0, this, pclErreur) == 0) return false;
  constexpr u16 wCible = std::is_same_v<T, wchar_t> ? kDSTRW : kDSTRA;
  void* p = nullptr;
  if (s_nConvertirDepassement(pcl->pbyGetValeur(), pcl->clGetType(), &p, CTypeCommun(wCible), 0, pstOptions, this,
                              pclErreur) >= 100) {
    return false;
  }
  // The converted string passes to the result, which holds it from now on.
  CSLevel clTexte;
  clTexte.SetTypeSimple(wCible, true);
  clTexte.SetPointeur(p);
  if (p != nullptr) {
    clResultat.nAffecteConversion(static_cast<const T*>(p), -1);
  } else {
    // A null pointer is the empty string. The assignment is needed so that the former content of
    // clResultat does not remain.
    clResultat = CXYString<T>();
  }
  // Releases what the conversion made, once the result has its text.
  clTexte.Purge(this);
  return true;
}

bool CVM::vbParametreGetCWString(int i, int n, CXYString<wchar_t>& cl, const STOCAW* pstOptions, CXError* pclErreur) {
  return __bParametreGetCString<wchar_t>(i, n, cl, pstOptions, pclErreur);
}

bool CVM::vbParametreGetCAString(int i, int n, CXYString<char>& cl, const STOCAW* pstOptions, CXError* pclErreur) {
  return __bParametreGetCString<char>(i, n, cl, pstOptions, pclErreur);
}

bool CVM::bForceValeur(int i, int n, CXError* pclErreur) {
  CSLevel* pcl = i <= n ? pclGetNiveau(n - i + 1) : nullptr;
  if (pcl != nullptr && pcl->ePrepareValeur(0, this, pclErreur) != 0) return true;
  // A missing slot and a failed preparation end alike: false, with the caller's error object
  // emptied.
  VideErreur(pclErreur);
  return false;
}

int CVM::nParametreGetID_OBSOLETE(int, int) { return -1; }

IParametreExecution* CVM::piGetParametreProjet() {
  // Null as long as the global machine does not exist.
  return gpclMainVM != nullptr ? gpclMainVM->piGetParametreProjet() : nullptr;
}

// ---- Services for the machine's own functions ----------------------------------------------------

bool CVM::bMoyenneParametre(CAny& clResultat, int n, CXError* pclErreur) {
  // 1.
  if (n <= 0) {
    // The average of no parameter is the integer 0, not a null value and not a division by zero.
    // The type is set before the value is written, and the null flag is cleared last.
    clResultat = CAny();
    clResultat.__SetType(8);
    *static_cast<i32*>(clResultat.pGetValeur()) = 0;
    clResultat.SetNull(false);
    return true;
  }
  // 2. The running sum starts as a copy of the deepest slot.
  CSLevel* pclPremier = pclGetNiveau(n);
  // Depth n is the first parameter; the loop then goes from n - 1 to 1, that is from the second
  // parameter to the last.
  if (pclPremier == nullptr || pclPremier->ePrepareValeur(0, this, pclErreur) == 0) return false;
  CSLevel clSomme;
  // A copy, so that the additions do not change the parameter on the stack.
  clSomme.Copie(pclPremier);
  struct STFin {
    CSLevel& cl;
    CVM* pclVM;
    // Purges the running sum on each way out, the early returns of the loop included.
    ~STFin() {
      if (cl.bProprietaire()) cl.Purge(pclVM);
    }
  } stFin{clSomme, this};
  // Type codes 2 to 14 are those accepted as numbers from the second parameter on.
  auto bNombre = [](u16 w) { return w >= 2 && w <= 14; };
  // 3.
  for (int k = n - 1; k >= 1; --k) {
    CSLevel* pcl = pclGetNiveau(k);
    if (pcl->ePrepareValeur(0, this, pclErreur) == 0) return false;
    const u16 w = pcl->wGetTypeMasque();
    const bool bSommeDuree = clSomme.wGetTypeMasque() == kDUREE;
    if (w == kDUREE || bSommeDuree) {
      // Durations are averaged with durations only: as soon as one side is a duration the other
      // must be one too.
      if (w != kDUREE || !bSommeDuree) {
        if (pclErreur != nullptr) pclErreur->SetUserError(&gstMyModuleInfo0, ERR_VM_MOYENNE_DUREE);
        return false;
      }
    } else if (!bNombre(w)) {
      if (pclErreur != nullptr) {
        CTString clNom;
        // The error names the type that was refused, in the form that suits the machine's mode.
        RemplitNomTypeKL(&clNom, w, __bModeAnsi() ? NCAU_ANSI : NCAU_UNICODE);
        pclErreur->SetUserError(&gstMyModuleInfo0, ERR_VM_MOYENNE_TYPE, clNom.pszGet() != nullptr ? clNom.pszGet() : L"");
      }
      return false;
    }
    // The addition writes to a new slot, as its operands must still be readable while it runs.
    CSLevel clNouvelle;
    if (!__bAddition(&clSomme, pcl, &clNouvelle, pclErreur)) {
      if (clNouvelle.bProprietaire()) clNouvelle.Purge(this);
      return false;
    }
    // The old sum is purged before Take hands over the new one, or its value would be lost without
    // being released. For 2, 3 and 7 the sum goes 2, 5, 12.
    if (clSomme.bProprietaire()) clSomme.Purge(this);
    clSomme.Take(&clNouvelle);
  }
  // 4.
  CSLevel clNombre;
  clNombre.SetTypeSimple(8, false);
  // The divisor is the number of parameters as an integer: 12 divided by 3 gives 4 in the example
  // above.
  clNombre.Ecrit<i32>(n);
  CSLevel clQuotient;
  const bool b = __bDivision(&clSomme, &clNombre, &clQuotient, pclErreur);
  if (b) {
    bool bConverti;
    // As in bParametreGetValeur, a slot of this type is read through the slot and not from its
    // bytes.
    if (clQuotient.wGetTypeMasque() == kCHAMP) {
      bConverti = clQuotient.__eGetValeurChamp(clResultat, 0, this, pclErreur) == CMemoireKL::ECA_FAIT;
    } else {
      bConverti = CMemoireKL::eConvToAny(clQuotient.pbyGetValeur(), clQuotient.clGetType(), clResultat,
                                         CMemoireKL::kANY_NIVEAU, pclErreur) == CMemoireKL::ECA_FAIT;
    }
    if (!bConverti && pclErreur != nullptr && pclErreur->eGetErrorLevel() == CXError::ERRORLEVEL_NONE) {
      PoseErreurNonConvertible(pclErreur, clQuotient.clGetType(), clQuotient.pbyGetValeur());
    }
  }
  // Purged after the value has gone to clResultat, and also when the division failed.
  if (clQuotient.bProprietaire()) clQuotient.Purge(this);
  return b;
}

int CVM::nGetFamilleObjetPremierParametre(int n, CXError* pclErreur) {
  const CSLevel* pcl = pclGetNiveau(n);
  if (pcl == nullptr) return -1;
  CSLevel clCopie;
  // The conversion below changes the slot it is given. Working on a copy leaves the parameter as
  // the called function expects it.
  clCopie.Copie(pcl);
  // Stays -1 when the parameter does not convert or its interface is null, the same answer as for
  // a missing slot.
  int nFamille = -1;
  if (eConvStackLevel(&clCopie, CTypeCommun(kIOBJACODE), kIOBJACODE, 0, nullptr) == CONVNIVEAU_ECHEC) {
    if (pclErreur != nullptr && pclErreur != &m_clErreur) pclErreur->Copy(&m_clErreur);
    // An error of level 3 names parameter 1 in the caller's object. A lesser one is noted as
    // non-fatal when an execution mode is set. The machine's own error is cleared in both cases.
    if (m_clErreur.eGetErrorLevel() == CXError::ERRORLEVEL_3) {
      if (pclErreur != nullptr) pclErreur->AddUserMessageFirst(&gstMyModuleInfo0, kMSG_PARAMETRE_DECLARATION, 1);
    } else if (eGetModeExecution() != MODEEXEC_AUCUN) {
      m_clErreurNonFatale.Copy(&m_clErreur);
      m_bErreurNonFatale = 1;
    }
    m_clErreur.RAZ();
  } else if (clCopie.wGetTypeMasque() == kIOBJACODE && clCopie.pGetPointeur() != nullptr) {
    nFamille = static_cast<int>(static_cast<IObjetAPCode*>(clCopie.pGetPointeur())->veGetFamille());
  }
  // The copy is released only here, after the family has been read from its interface.
  if (clCopie.bProprietaire()) clCopie.Purge(this);
  return nFamille;
}

bool CVM::bConversionVariant(unsigned int nType, CXError* pclErreur) {
  // The variable is the slot just below the top. A slot that is no variable of type 31 needs no
  // conversion, so the answer is true.
  CSLevel* pcl = pclGetNiveau(2);
  CGeneriqueObjet* pclObjet = pcl != nullptr ? pclObjetDe(pcl) : nullptr;
  if (pclObjet == nullptr || pclObjet->eGetType() != CGeneriqueObjet::TYPE_VARIABLE ||
      (pclObjet->vwGetFullType(this) & 0xFF) != kVARIANT) {
    return true;
  }
  unsigned char* pby = nullptr;
  // A variable without an accessible value is left alone and does not count as a failure.
  if (!pclObjet->vbGetAdresse(pby, this, nullptr) || pby == nullptr) return true;
  // A reference to the variable's storage: the cast below changes the variable itself.
  CAny& clValeur = *reinterpret_cast<CAny*>(pby);
  // Read before the cast, which replaces the type. It is needed afterwards for the error text and
  // for the choice of the default part.
  const u16 wSource = clValeur.nGetTypeCode();
  if (clValeur.__nCastTo(static_cast<unsigned short>(nType), nullptr, 1) >= 100) {
    if (pclErreur != nullptr) {
      CConversionInvalide(CTypeCommun(wSource), CTypeCommun(static_cast<u16>(nType)))
          .RemplitErreur(pclErreur, static_cast<EUEL>(kLIEU_VARIANT));
      // Set after RemplitErreur has filled the object, so that this level is the one that remains.
      pclErreur->SetErrorLevel(CXError::ERRORLEVEL_2);
    }
    return false;
  }
  // A date-time made from a time takes the context's default date, one
  // made from a date its default time.
  CContexteExecution* pclContexte = pclGetContexteExecution();
  if (nType == kDATEHEURE && pclContexte != nullptr && (wSource == kHEURE || wSource == kDATE)) {
    auto* pclDate = static_cast<CDateTimeBase*>(clValeur.pGetValeur());
    // The part that the source lacked: a time needs a date, a date needs a time. An empty default
    // changes nothing.
    const wchar_t* psz = wSource == kHEURE ? pclContexte->vpszGetDateFixe() : pclContexte->vpszGetHeureFixe();
    if (psz != nullptr && psz[0] != 0) {
      if (wSource == kHEURE) {
        CDateTimeBase clDefaut;
        clDefaut.FromString(psz);
        // Year, month and day are replaced one by one, so the time that came from the source is
        // kept.
        pclDate->bModifieAnnee(clDefaut.nGetAnnee());
        pclDate->bModifieMois(clDefaut.nGetMois());
        pclDate->bModifieJour(clDefaut.nGetJour());
      } else {
        pclDate->__SetPartieHeure(psz, static_cast<int>(std::wcslen(psz)));
      }
    }
  }
  return true;
}

bool CVM::bContenuBinaire(CKLBIN* pclResultat, CXError* pclErreur) {
  CSLevel* pcl = pclGetNiveau(1);
  if (pcl == nullptr) return false;
  // An object converts itself to binary; the steps below are for plain values.
  if (CGeneriqueObjet* pclObjet = pclObjetDe(pcl)) return pclObjet->vbConversionBinaire(pclResultat, this, pclErreur);
  CAny clValeur;
  if (!pcl->bGetObjetOuValeurAny(clValeur, 0, this, pclErreur)) return false;
  // Kept for the error message, since the cast changes the type.
  const u16 wSource = clValeur.nGetTypeCode();
  if (clValeur.__nCastTo(kBIN, nullptr, 0) >= 100) {
    if (pclErreur != nullptr) {
      CConversionInvalide(CTypeCommun(wSource), CTypeCommun(kBIN)).RemplitErreur(pclErreur, static_cast<EUEL>(kLIEU_BINAIRE));
    }
    return false;
  }
  // A null value succeeds but leaves *pclResultat as the caller passed it.
  if (clValeur.bEstNull()) return true;
  // The value's storage holds a pointer to a block, so it is read through once more. The header
  // gives the size in bytes, and a null pointer gives an empty binary.
  const void* p = *static_cast<void* const*>(clValeur.pGetValeur());
  const int nTaille = p != nullptr ? static_cast<int>(strblock::Header(p)->nLength) : 0;
  *pclResultat = CKLBIN(static_cast<const unsigned char*>(p), nTaille);
  return true;
}

bool CVM::__bRemplitType(CTypeCommun& clType, unsigned int nCode, const wchar_t* pszNom, CXError* pclErreur) {
  // Without a name the code alone describes the type. Code 13 also needs a precision word, so it
  // gets the default one.
  if (pszNom == nullptr || pszNom[0] == 0) {
    clType = CTypeCommun(static_cast<u16>(nCode));
    if (nCode == 13) clType = CTypeCommun(13, kPRECISION_DECIMAL_DEFAUT);
    return true;
  }
  CContexteExecution* pclProjet = gpclMainVM;
  // With a name, code 37 looks for a class, 36 for a structure, and 0 tries the class first and
  // then the structure. Any other code goes on to the error at the end.
  if (pclProjet != nullptr && (nCode == 0 || nCode == 37)) {
    // No error object is passed, so a class that is not found leaves no error behind before the
    // structure is tried.
    if (CKLCommunClass* pclClasse = pclProjet->pclGetClasse(pszNom, this, nullptr)) {
      clType = CTypeCommun(37);
      clType.SetTypeStructure(pclClasse);
      return true;
    }
  }
  CGestPOO* pclPOO = pclProjet != nullptr ? pclProjet->pclGetGestPOO() : nullptr;
  // Without a global machine there is neither class nor structure to look in, and a named type
  // ends in the unknown class error.
  if (pclPOO != nullptr && (nCode == 36 || nCode == 0)) {
    if (CBaseTypeStructure* pclStructure = pclPOO->pclChargeStructure(pszNom)) {
      clType = CTypeCommun(36);
      clType.SetTypeStructure(pclStructure);
      return true;
    }
  }
  // clType has not been changed at this point: it is assigned only once the class or structure has
  // been found.
  if (pclErreur != nullptr) pclErreur->SetUserError(&gstMyModuleInfo0, ERR_VM_CLASSE_INCONNUE, pszNom);
  return false;
}

}  // namespace vj
