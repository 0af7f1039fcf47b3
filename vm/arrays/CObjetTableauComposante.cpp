// The array as components see it (IKLTableau, and the collection and table
// faces): indexes from 0, every element operation under the array's check
// (request 1 to read, 3 to write) and lock for its duration, typed
// operations refused with the invalid conversion when the element type is
// not the one they name.
#include <cstring>

#include "include/IObjetBase.h"
#include "include/IObjetComposante.h"
#include "util/any/CAny.h"
#include "util/errors/CXError.h"
#include "util/strings/CXYString.h"
#include "vm/Source/CConversionInvalide.h"
#include "vm/Source/CVM.h"
#include "vm/arrays/CObjetTableau.h"
#include "vm/components/CObjetDINO.h"
#include "vm/module/ErrorDef0.h"
#include "vm/types/CMemoireKL.h"
#include "vm/variables/CVariable.h"

namespace vj {

// Gives components typed access to the array through one gate: bSurElement checks and locks the
// array, compares the element type, finds the address from 0-based indexes and runs a callback on
// it. bLit and bEcrit supply the callbacks for plain values, which travel in a CAny, while
// component objects have their own. The forms with a single index forward to the general ones with
// a count of 1. Resizing, deleting and preparing a collection go through the same check
// themselves, whereas simple queries such as vnGetType read the state directly and answer 0 or -1
// when they cannot reply.
extern const _stMyModuleInfo gstMyModuleInfo0;

namespace {

constexpr int kUEL_TYPE_ELEMENT = 87;
constexpr u16 kTYPE_BOOLEEN = 1;
constexpr u16 kTYPE_ENTIER = 8;
constexpr u16 kTYPE_REEL = 12;
constexpr u16 kTYPE_CHAINE = 16;
constexpr u16 kTYPE_VARIANT = 31;
constexpr u16 kTYPE_OBJET_COMPOSANTE = 111;
// The same code as above with 0x1000 added: 111 + 4096 = 4207.
constexpr u16 kTYPE_OBJET_COMPOSANTE_DYN = 4207;
constexpr u16 kTYPE_AUCUN = 0xFFFF;  // any element type
// The internal error of a raw address asked of a shared array.
constexpr int kIE_ADRESSE_PARTAGE = 173;

template <typename... T>
bool bErreur(CXError* pclErreur, unsigned int nErreur, T... args) {
  // The error object is optional, and the false result lets a refusal be a single return
  // statement.
  if (pclErreur != nullptr) pclErreur->SetUserError(&gstMyModuleInfo0, nErreur, args...);
  return false;
}

bool bConversion(const CTypeCommun& clSource, u16 wCible, CXError* pclErreur) {
  // Names the element's type and the one wanted. Callers that must return -1 or null call it for
  // the error alone and ignore the false.
  CConversionInvalide(clSource, wCible).RemplitErreur(pclErreur, static_cast<EUEL>(kUEL_TYPE_ELEMENT));
  return false;
}

// Runs f on the element at the 0-based indexes, through a temporary
// variable over its memory, under the array's check and lock. wRequis is
// the element type the operation needs (kTYPE_AUCUN: any).
template <typename F>
bool bSurElement(CObjetTableau& cl, int nNbIndice, const int* pnIndice, bool bEcriture, u16 wRequis,
                 CXError* pclErreur, F f) {
  // Declared first so that it is released last, after f has run; f must therefore finish with pby
  // before it returns.
  XISectionCritiqueRelease clSection;
  const unsigned int nDemande =
      CObjetTableau::kDEMANDE_ERREUR | (bEcriture ? CObjetTableau::kDEMANDE_ECRITURE : 0u);
  // The type and dimensions are read after this check, once the array is known to be usable and
  // held.
  if (CObjetTableau::s_eValideAcces(&cl, nDemande, clSection, nullptr, pclErreur) != 0) return false;
  const CTypeCommun& clType = cl.clGetTypeElement();
  // The code must match exactly, with no widening: asking for an integer (8) on an element of type
  // 9 is refused. The test comes before the indexes, so a wrong type is reported ahead of a wrong
  // index.
  if (wRequis != kTYPE_AUCUN && clType.wGetTypeMasque() != wRequis) return bConversion(clType, wRequis, pclErreur);
  if (nNbIndice < 0 || (nNbIndice > 0 && pnIndice == nullptr)) {
    // A negative count is reported as 0. A count of 0 with a null pointer passes here and is left
    // to the address computation.
    return bErreur(pclErreur, ERR_VM_TABLEAU_NB_INDICE, cl.nGetNbDim(), nNbIndice < 0 ? 0 : nNbIndice);
  }
  // The 0 after pnIndice says that the indexes count from 0, where the storage cores pass 1 with
  // indexes from 1.
  unsigned char* pby = cl.__pbyGetAdresseElement_USC(nullptr, nNbIndice, 1, pnIndice, 0, nullptr, pclErreur);
  if (pby == nullptr) return false;
  return f(pby, clType);
}

// A temporary variable over the element (released at the end of scope).
class CVariableElement {
 public:
  CVariableElement(CObjetTableau& cl, unsigned char* pby, const CTypeCommun& clType)
      : m_pcl(CVariable::s_pclCreeVarTemp(clType, pby, nullptr, &cl.clGetAttributs(), 0)) {}
  // Releases the variable on all ways out of the callback, a failed assignment included.
  ~CVariableElement() {
    if (m_pcl != nullptr) m_pcl->vRelease();
  }
  // A copy would share m_pcl and release it twice.
  CVariableElement(const CVariableElement&) = delete;
  CVariableElement& operator=(const CVariableElement&) = delete;
  CVariable* operator->() const { return m_pcl; }
  // Has to be tested before the arrow operator is used, since creation can give null.
  explicit operator bool() const { return m_pcl != nullptr; }

 private:
  CVariable* m_pcl;
};

bool bLit(CObjetTableau& cl, int nNb, const int* pn, u16 wRequis, CAny& clValeur, CXError* pclErreur) {
  // The && gives false for a variable that could not be made before anything is called on it.
  // Passing false asks for read access alone.
  return bSurElement(cl, nNb, pn, false, wRequis, pclErreur, [&](unsigned char* pby, const CTypeCommun& clType) {
    CVariableElement clVar(cl, pby, clType);
    return clVar && clVar->vbEmpileAny(clValeur, 0, nullptr, pclErreur);
  });
}

bool bEcrit(CObjetTableau& cl, int nNb, const int* pn, u16 wRequis, const CAny& clValeur, CXError* pclErreur) {
  // Passing true adds the write request to the check. The value is converted by the variable's
  // assignment, as for bLit's reading in the other direction.
  return bSurElement(cl, nNb, pn, true, wRequis, pclErreur, [&](unsigned char* pby, const CTypeCommun& clType) {
    CVariableElement clVar(cl, pby, clType);
    return clVar && clVar->vbAffecteAny(clValeur, nullptr, pclErreur);
  });
}

template <typename T>
CAny AnySimple(u16 wType, const T& v) {
  CAny a;
  // The type must be set before pclGetKind() is used. T has to be the exact memory form of wType,
  // as SetValue gets a bare pointer: a 32-bit integer for 1 and 8, a double for 12, a CXYString
  // for 16.
  a.__SetType(wType);
  a.pclGetKind()->SetValue(&v);
  // Clears all flags, among them the null one, so that the element receives a value and not a
  // null.
  a.SetFlags(0);
  return a;
}

// The component object an element's memory holds (111, 4207: the
// language wrapper; 31: a Variant holding one), borrowed; null when none.
IObjetComposante* piObjetElement(const unsigned char* pby, const CTypeCommun& clType) {
  const u16 w = clType.wGetTypeMasque();
  if (w == kTYPE_OBJET_COMPOSANTE || w == kTYPE_OBJET_COMPOSANTE_DYN) {
    auto* pcl = static_cast<CObjetDINO*>(CMemoireKL::s_pLitPointeur(pby));
    // The wrapper is an intermediate object: callers want the component behind it, and an empty
    // element gives null.
    return pcl != nullptr ? pcl->vpiGetObjetComposante() : nullptr;
  }
  if (w == kTYPE_VARIANT) {
    const auto* pclAny = reinterpret_cast<const CAny*>(pby);
    // Only code 111 counts inside a Variant; any other content gives null. The Variant holds the
    // component's pointer itself, with no wrapper to go through.
    if (pclAny->nGetTypeCode() != kTYPE_OBJET_COMPOSANTE) return nullptr;
    return static_cast<IObjetComposante*>(CMemoireKL::s_pLitPointeur(pclAny->pGetValeur()));
  }
  return nullptr;
}

bool bTypeObjetComposante(u16 w) {
  // These are the types that can be read as an object. Writing is narrower: vbEcritObjetComposante
  // refuses the Variant.
  return w == kTYPE_OBJET_COMPOSANTE || w == kTYPE_OBJET_COMPOSANTE_DYN || w == kTYPE_VARIANT;
}

}  // namespace

// ---- Elements by type -------------------------------------------------------------------------------

bool CObjetTableau::vbLitChaine(int nNb, const int* pn, CXYString<wchar_t>& clValeur, CXError* pclErreur) {
  CAny a;
  if (!bLit(*this, nNb, pn, kTYPE_CHAINE, a, pclErreur)) return false;
  // bLit has checked the element's type, but the value read is checked too, because the cast below
  // is right for a string value alone. On a refusal clValeur keeps its content.
  if (a.nGetTypeCode() != kTYPE_CHAINE) return bConversion(CTypeCommun(a.nGetTypeCode()), kTYPE_CHAINE, pclErreur);
  clValeur = *static_cast<const CXYString<wchar_t>*>(a.pGetValeur());
  return true;
}
bool CObjetTableau::vbLitChaine(int n, CXYString<wchar_t>& clValeur, CXError* pclErreur) {
  // The address of the parameter serves as an array of one index, valid for the length of the
  // call.
  return vbLitChaine(1, &n, clValeur, pclErreur);
}
bool CObjetTableau::vbEcritChaine(int nNb, const int* pn, const CXYString<wchar_t>& clValeur, CXError* pclErreur) {
  return bEcrit(*this, nNb, pn, kTYPE_CHAINE, AnySimple(kTYPE_CHAINE, clValeur), pclErreur);
}
bool CObjetTableau::vbEcritChaine(int n, const CXYString<wchar_t>& clValeur, CXError* pclErreur) {
  return vbEcritChaine(1, &n, clValeur, pclErreur);
}
bool CObjetTableau::vbEcritChaine(int nNb, const int* pn, const wchar_t* psz, CXError* pclErreur) {
  // A text that cannot be made is refused: the element keeps its value
  // rather than becoming empty.
  CXYString<wchar_t> cl;
  // A null or empty text skips the conversion and writes an empty string; a nonzero return means
  // the conversion failed.
  if (psz != nullptr && psz[0] != L'\0' && cl.nAffecteConversion(psz, -1) != 0) {
    return bErreur(pclErreur, ERR_VM_MEMOIRE_OPERATION);
  }
  return vbEcritChaine(nNb, pn, cl, pclErreur);
}
bool CObjetTableau::vbEcritChaine(int n, const wchar_t* psz, CXError* pclErreur) {
  return vbEcritChaine(1, &n, psz, pclErreur);
}

bool CObjetTableau::vbLitReel(int nNb, const int* pn, double& d, CXError* pclErreur) {
  CAny a;
  if (!bLit(*this, nNb, pn, kTYPE_REEL, a, pclErreur)) return false;
  // nGetREAL returns 0 on success, so the error is filled only when the value read cannot be given
  // as a real.
  return a.nGetREAL(&d) == 0 || bConversion(CTypeCommun(a.nGetTypeCode()), kTYPE_REEL, pclErreur);
}
bool CObjetTableau::vbLitReel(int n, double& d, CXError* pclErreur) { return vbLitReel(1, &n, d, pclErreur); }
bool CObjetTableau::vbEcritReel(int nNb, const int* pn, double d, CXError* pclErreur) {
  return bEcrit(*this, nNb, pn, kTYPE_REEL, AnySimple(kTYPE_REEL, d), pclErreur);
}
bool CObjetTableau::vbEcritReel(int n, double d, CXError* pclErreur) { return vbEcritReel(1, &n, d, pclErreur); }

bool CObjetTableau::vbLitEntier(int nNb, const int* pn, int& nValeur, CXError* pclErreur) {
  CAny a;
  if (!bLit(*this, nNb, pn, kTYPE_ENTIER, a, pclErreur)) return false;
  return a.nGetINT(&nValeur) == 0 || bConversion(CTypeCommun(a.nGetTypeCode()), kTYPE_ENTIER, pclErreur);
}
bool CObjetTableau::vbLitEntier(int n, int& nValeur, CXError* pclErreur) {
  return vbLitEntier(1, &n, nValeur, pclErreur);
}
bool CObjetTableau::vbEcritEntier(int nNb, const int* pn, int nValeur, CXError* pclErreur) {
  // Fixes the payload at the 32 bits that type 8 is stored with, as AnySimple passes its address.
  const i32 n = nValeur;
  return bEcrit(*this, nNb, pn, kTYPE_ENTIER, AnySimple(kTYPE_ENTIER, n), pclErreur);
}
bool CObjetTableau::vbEcritEntier(int n, int nValeur, CXError* pclErreur) {
  return vbEcritEntier(1, &n, nValeur, pclErreur);
}

bool CObjetTableau::vbLitBooleen(int nNb, const int* pn, bool& b, CXError* pclErreur) {
  CAny a;
  if (!bLit(*this, nNb, pn, kTYPE_BOOLEEN, a, pclErreur)) return false;
  int n = 0;
  if (a.nGetINT(&n) != 0) return bConversion(CTypeCommun(a.nGetTypeCode()), kTYPE_BOOLEEN, pclErreur);
  // Any nonzero value reads as true: 0 gives false, 1 and -1 give true. After a failure b is
  // unchanged.
  b = n != 0;
  return true;
}
bool CObjetTableau::vbLitBooleen(int n, bool& b, CXError* pclErreur) { return vbLitBooleen(1, &n, b, pclErreur); }
bool CObjetTableau::vbEcritBooleen(int nNb, const int* pn, bool b, CXError* pclErreur) {
  const i32 n = b ? 1 : 0;  // a boolean value is held as a 32-bit integer
  return bEcrit(*this, nNb, pn, kTYPE_BOOLEEN, AnySimple(kTYPE_BOOLEEN, n), pclErreur);
}
bool CObjetTableau::vbEcritBooleen(int n, bool b, CXError* pclErreur) {
  return vbEcritBooleen(1, &n, b, pclErreur);
}

bool CObjetTableau::vbLitAny(int nNb, const int* pn, CAny& clValeur, CXError* pclErreur) {
  // No type is required, so the value comes back with the type the element has.
  return bLit(*this, nNb, pn, kTYPE_AUCUN, clValeur, pclErreur);
}
bool CObjetTableau::vbLitAny(int n, CAny& clValeur, CXError* pclErreur) {
  return vbLitAny(1, &n, clValeur, pclErreur);
}
bool CObjetTableau::vbEcritAny(int nNb, const int* pn, const CAny& clValeur, CXError* pclErreur) {
  // The type test is skipped here too; whether the value fits the element is decided by its
  // assignment.
  return bEcrit(*this, nNb, pn, kTYPE_AUCUN, clValeur, pclErreur);
}
bool CObjetTableau::vbEcritAny(int n, const CAny& clValeur, CXError* pclErreur) {
  return vbEcritAny(1, &n, clValeur, pclErreur);
}

bool CObjetTableau::vbLitObjetComposante(int nNb, const int* pn, IObjetComposante*& pi, CXError* pclErreur) {
  // Cleared first, so that a failure cannot leave an old pointer. True with a null pi means that
  // the element holds no object. No reference is added for the caller: the object still belongs to
  // the element.
  pi = nullptr;
  return bSurElement(*this, nNb, pn, false, kTYPE_AUCUN, pclErreur,
                     [&](unsigned char* pby, const CTypeCommun& clType) {
                       // Tested in the callback because several element types are acceptable,
                       // which the single wRequis cannot express.
                       if (!bTypeObjetComposante(clType.wGetTypeMasque())) {
                         return bConversion(clType, kTYPE_OBJET_COMPOSANTE, pclErreur);
                       }
                       pi = piObjetElement(pby, clType);
                       return true;
                     });
}
bool CObjetTableau::vbLitObjetComposante(int n, IObjetComposante*& pi, CXError* pclErreur) {
  return vbLitObjetComposante(1, &n, pi, pclErreur);
}
bool CObjetTableau::vbEcritObjetComposante(int nNb, const int* pn, IObjetComposante* pi, CXError* pclErreur) {
  return bSurElement(*this, nNb, pn, true, kTYPE_AUCUN, pclErreur,
                     [&](unsigned char* pby, const CTypeCommun& clType) {
                       const u16 w = clType.wGetTypeMasque();
                       // A Variant is refused here although vbLitObjetComposante can read one,
                       // since the callback stores a wrapper pointer in the element.
                       if (w != kTYPE_OBJET_COMPOSANTE && w != kTYPE_OBJET_COMPOSANTE_DYN) {
                         return bConversion(clType, kTYPE_OBJET_COMPOSANTE, pclErreur);
                       }
                       // The wrapper first (one language reference), then
                       // the object held before goes.
                       CObjetDINO* pclNouveau = pi != nullptr ? CObjetDINO::s_pclGetKLObjetDINO(pi, 1) : nullptr;
                       // Doing this second matters when pi is the object already held: its new
                       // reference exists before the old one is dropped.
                       CMemoireKL::TermMemoire(pby, clType, nullptr, 0, 0, nullptr);
                       // The old pointer has just been given up, so it is simply overwritten. A
                       // null pi leaves the element empty.
                       CMemoireKL::s_EcritPointeur(pby, pclNouveau);
                       return true;
                     });
}
bool CObjetTableau::vbEcritObjetComposante(int n, IObjetComposante* pi, CXError* pclErreur) {
  return vbEcritObjetComposante(1, &n, pi, pclErreur);
}

// ---- The array as a whole ---------------------------------------------------------------------------

bool CObjetTableau::vbAlloue(int nType, int nNbDim, int* pnDim, IVM* piVM, CXError* pclErreur) {
  // A null piVM, or one that is not a CVM, gives a null machine.
  CVM* pclVM = dynamic_cast<CVM*>(piVM);
  // All refusals come before the content is freed, so a bad request leaves the array as it was. A
  // size of 0 is accepted, a negative one is not.
  if (nNbDim < 0 || nNbDim > kNB_DIM_MAX || (nNbDim > 0 && pnDim == nullptr)) {
    return bErreur(pclErreur, ERR_VM_TABLEAU_NB_INDICE, kNB_DIM_MAX, nNbDim);
  }
  for (int i = 0; i < nNbDim; ++i) {
    if (pnDim[i] < 0) return bErreur(pclErreur, ERR_VM_DIMENSION_NEGATIVE);
  }
  // The old elements go while the array still has their type, then the type may change. A failure
  // of the allocation that follows does not bring the old content back.
  LibereTout_USC(pclVM);
  // A type of 0 keeps the current element type.
  if (nType != 0) vSetType(nType);
  // A fixed array becomes an explicit one when it is allocated this way; the other kinds are kept.
  return bAllocDynamique(nNbDim, pnDim, eGetGenre() == ARRAY_FIXE ? ARRAY_EXPLICITE : eGetGenre(), nullptr, 1, pclVM,
                         pclErreur);
}

bool CObjetTableau::vbAlloue(int nType, int nNb, IVM* piVM, CXError* pclErreur) {
  return vbAlloue(nType, 1, &nNb, piVM, pclErreur);
}

int CObjetTableau::vnGetType() {
  // Bit 0x100 is removed from the reported type, so 0x108 is given as 8. An array that is not
  // valid reports 0.
  return wGetEtat() == kETAT_VALIDE ? static_cast<int>(clGetTypeElement().wGetType() & ~0x100u) : 0;
}

int CObjetTableau::vnGetNbDimension() { return wGetEtat() == kETAT_VALIDE ? nGetNbDim() : -1; }

int CObjetTableau::vnGetNbElement() {
  // Answers for one dimension alone; with two, -1 sends the caller to the form that names a
  // dimension.
  return wGetEtat() == kETAT_VALIDE && nGetNbDim() == 1 ? nGetDim(0) : -1;
}

int CObjetTableau::vnGetNbElement(int nDim) {
  // nDim counts from 0, so a two-dimension array accepts 0 and 1.
  if (wGetEtat() != kETAT_VALIDE || nDim < 0 || nDim >= nGetNbDim()) return -1;
  return nGetDim(nDim);
}

bool CObjetTableau::vbAgrandit(int* pnDim, IVM* piVM, CXError* pclErreur) {
  CVM* pclVM = dynamic_cast<CVM*>(piVM);
  XISectionCritiqueRelease clSection;
  // The section is held until the return, so the check and the resize happen under the same lock.
  if (s_eValideAcces(this, kDEMANDE_ERREUR | kDEMANDE_ECRITURE, clSection, pclVM, pclErreur) != 0) return false;
  if (pnDim == nullptr) return bErreur(pclErreur, ERR_VM_TABLEAU_NB_INDICE, nGetNbDim(), 0);
  // The number of dimensions is the array's own and the caller does not pass it, so pnDim must
  // hold that many sizes.
  return __bRedimensionne_USC(nGetNbDim(), pnDim, pclVM, pclErreur);
}

bool CObjetTableau::vbAgrandit(int nNb, IVM* piVM, CXError* pclErreur) {
  CVM* pclVM = dynamic_cast<CVM*>(piVM);
  XISectionCritiqueRelease clSection;
  if (s_eValideAcces(this, kDEMANDE_ERREUR | kDEMANDE_ECRITURE, clSection, pclVM, pclErreur) != 0) return false;
  // Asks for one dimension whatever the array has; a mismatch is left to the resize to judge.
  return __bRedimensionne_USC(1, &nNb, pclVM, pclErreur);
}

bool CObjetTableau::vbSupprime(int nLigne, IVM* piVM, CXError* pclErreur) {
  CVM* pclVM = dynamic_cast<CVM*>(piVM);
  XISectionCritiqueRelease clSection;
  if (s_eValideAcces(this, kDEMANDE_ERREUR | kDEMANDE_ECRITURE, clSection, pclVM, pclErreur) != 0) return false;
  return __bSupprimeElement_USC(nLigne, pclVM, pclErreur);
}

bool CObjetTableau::vbSupprimeTout(IVM* piVM, CXError* pclErreur) {
  CVM* pclVM = dynamic_cast<CVM*>(piVM);
  XISectionCritiqueRelease clSection;
  if (s_eValideAcces(this, kDEMANDE_ERREUR | kDEMANDE_ECRITURE, clSection, pclVM, pclErreur) != 0) return false;
  return bSupprimeTout_USC(0, pclVM, pclErreur);
}

void* CObjetTableau::vpGetAdresse_OSBOLETE(int nNb, int* pn, CXError* pclErreur) {
  // The address is used after the return, when no lock taken here could still cover it, so a
  // shared array is refused before anything else is looked at.
  if ((nGetFlags() & kFLAG_PARTAGE) != 0) {
    RemplitErreurInterne(pclErreur, kIE_ADRESSE_PARTAGE, 0);
    return nullptr;
  }
  if (wGetEtat() != kETAT_VALIDE) {
    // A freed array has its own message; any other state that is not valid is reported as not
    // being an array.
    bErreur(pclErreur, wGetEtat() == kETAT_LIBERE ? ERR_VM_TABLEAU_LIBERE : kERREUR_PAS_TABLEAU);
    return nullptr;
  }
  if (nNb < 0 || (nNb > 0 && pn == nullptr)) {
    bErreur(pclErreur, ERR_VM_TABLEAU_NB_INDICE, nGetNbDim(), nNb < 0 ? 0 : nNb);
    return nullptr;
  }
  // Points into the storage itself, so it must not be used once that storage has been freed.
  return __pbyGetAdresseElement_USC(nullptr, nNb, 1, pn, 0, nullptr, pclErreur);
}

void* CObjetTableau::vpGetAdresse_OSBOLETE(int n, CXError* pclErreur) { return vpGetAdresse_OSBOLETE(1, &n, pclErreur); }

// ---- Collections and tables ---------------------------------------------------------------------------

bool CObjetTableau::vbCollection(CXError* pclErreur) {
  // A collection is a list, hence exactly one dimension; the error is filled only when the test
  // fails.
  return nGetNbDim() == 1 || bErreur(pclErreur, ERR_VM_TABLEAU_PAS_UNE_DIMENSION);
}

bool CObjetTableau::vbUneOuDeuxDimensions_USC(CXError* pclErreur) {
  return nGetNbDim() == 1 || nGetNbDim() == 2 || bErreur(pclErreur, ERR_VM_TABLEAU_LIGNE_DIMENSION);
}

int CObjetTableau::vnPrepareCollection(int nType, CXError* pclErreur) {
  XISectionCritiqueRelease clSection;
  if (s_eValideAcces(this, kDEMANDE_ERREUR, clSection, nullptr, pclErreur) != 0) return -1;
  if (!vbCollection(pclErreur)) return -1;
  const CTypeCommun& clType = clGetTypeElement();
  const u16 w = clType.wGetTypeMasque();
  // Drops the same 0x100 bit that vnGetType removes, so both sides compare plain codes.
  const u16 wRequis = static_cast<u16>(nType & ~0x100);
  // Returns the element count when the types agree, or when the element type is 0, without looking
  // at the elements. Only Variants need the walk below.
  if (w == wRequis || w == 0) return nGetNbElement();
  if (w != kTYPE_VARIANT) {
    bConversion(clType, wRequis, pclErreur);
    return -1;
  }
  // With type 8 asked for, Variants of codes 8, 0, 16 are accepted, because the walk stops at the
  // empty one; codes 8, 16 are refused at the second.
  for (int i = 0; i < nGetNbElement(); ++i) {
    const auto* pclAny = reinterpret_cast<const CAny*>(pbyGetAdresseStructure(i));
    const u16 wValeur = pclAny->nGetTypeCode();
    if (wValeur == wRequis) continue;
    // The first Variant of another type ends the check: an empty one
    // accepts the collection.
    if (wValeur == 0) break;
    bConversion(CTypeCommun(wValeur), wRequis, pclErreur);
    return -1;
  }
  return nGetNbElement();
}

int CObjetTableau::vnPrepareCollectionObjetComposante(ITypeDescription* piType, CXError* pclErreur) {
  XISectionCritiqueRelease clSection;
  if (s_eValideAcces(this, kDEMANDE_ERREUR, clSection, nullptr, pclErreur) != 0) return -1;
  if (!vbCollection(pclErreur)) return -1;
  const CTypeCommun& clType = clGetTypeElement();
  if (!bTypeObjetComposante(clType.wGetTypeMasque())) {
    bConversion(clType, kTYPE_OBJET_COMPOSANTE, pclErreur);
    return -1;
  }
  for (int i = 0; i < nGetNbElement(); ++i) {
    IObjetComposante* pi = piObjetElement(pbyGetAdresseStructure(i), clType);
    // One element without an object refuses the whole collection. A null piType accepts any
    // object; otherwise its real type must be that very description, compared by pointer.
    if (pi == nullptr || (piType != nullptr && pi->vpiGetTypeReel() != piType)) {
      bConversion(clType, kTYPE_OBJET_COMPOSANTE, pclErreur);
      return -1;
    }
  }
  return nGetNbElement();
}

int CObjetTableau::vnGetNbElementCollection(CCtxInfo*, CXError*) {
  // Gives the first dimension, so a two-dimension array answers with its number of rows.
  return wGetEtat() == kETAT_VALIDE && nGetNbDim() >= 1 ? nGetDim(0) : -1;
}

IObjetBase* CObjetTableau::vpiGetElementCollection(int n, CCtxInfo*, CXError* pclErreur) {
  XISectionCritiqueRelease clSection;
  if (s_eValideAcces(this, kDEMANDE_ERREUR, clSection, nullptr, pclErreur) != 0) return nullptr;
  if (!vbCollection(pclErreur)) return nullptr;
  // The caller counts from 0 and the accessor from 1: element 0 is asked for as 1.
  const int nIndice = n + 1;
  return __pclGetAccesseurElement_USC<IObjetBase>(nullptr, 1, 1, &nIndice, nullptr, pclErreur);
}

IObjetComposante* CObjetTableau::vpiGetObjetComposante(int n) {
  // There is no error object to fill, so a wrong state, an index out of range, missing storage and
  // an empty element all give null.
  if (wGetEtat() != kETAT_VALIDE || n < 0 || n >= nGetNbElement() || pbyGetStockage() == nullptr) return nullptr;
  return piObjetElement(pbyGetAdresseStructure(n), clGetTypeElement());
}

void* CObjetTableau::vpGetElementCollection_OBSOLETE(int n) {
  // Refuses a shared array for the same reason as vpGetAdresse_OSBOLETE, but with null as the only
  // sign.
  if ((nGetFlags() & kFLAG_PARTAGE) != 0) return nullptr;
  if (wGetEtat() != kETAT_VALIDE || n < 0 || n >= nGetNbElement() || pbyGetStockage() == nullptr) return nullptr;
  unsigned char* pby = pbyGetAdresseStructure(n);
  // For a Variant the caller gets the address of the value it holds, not of the Variant; for other
  // types, the element's own address.
  if (clGetTypeElement().wGetTypeMasque() == kTYPE_VARIANT) return reinterpret_cast<CAny*>(pby)->pGetValeur();
  return pby;
}

int CObjetTableau::vnGetNbLigneTableau(CCtxInfo*, CXError* pclErreur) {
  // The table face needs exactly two dimensions; rows are the first and columns the second, and -1
  // comes with an error.
  if (nGetNbDim() != 2) {
    bErreur(pclErreur, ERR_VM_TABLEAU_NB_INDICE, nGetNbDim(), 2);
    return -1;
  }
  return nGetDim(0);
}

int CObjetTableau::vnGetNbColonneTableau(CCtxInfo*, CXError* pclErreur) {
  if (nGetNbDim() != 2) {
    bErreur(pclErreur, ERR_VM_TABLEAU_NB_INDICE, nGetNbDim(), 2);
    return -1;
  }
  return nGetDim(1);
}

IObjetBase* CObjetTableau::vpiGetElementTableau(int nLigne, int nColonne, CCtxInfo*, CXError* pclErreur) {
  XISectionCritiqueRelease clSection;
  if (s_eValideAcces(this, kDEMANDE_ERREUR, clSection, nullptr, pclErreur) != 0) return nullptr;
  // Both indexes move from 0-based to 1-based: row 0, column 2 becomes {1, 3}. The dimensions are
  // not tested here, so a mismatch is left to the accessor.
  const int anIndice[2] = {nLigne + 1, nColonne + 1};
  return __pclGetAccesseurElement_USC<IObjetBase>(nullptr, 2, 1, anIndice, nullptr, pclErreur);
}

// Depends on the element type alone, so the answer is the same for the collection and the table.
bool CObjetTableau::vbReferenceElementCollection() { return clGetTypeElement().bReferenceElement(); }
bool CObjetTableau::vbReferenceElementTableau() { return clGetTypeElement().bReferenceElement(); }

}  // namespace vj
