// The associative array's table: allocation, keys, hashing, chains, the
// free list, growth, clearing and copy; the access check; the variants'
// element operations.
#include "vm/arrays/CObjetAssociatif.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <new>
#include <vector>

#include <sys/mman.h>

#include "util/containers/HashPrimes.h"
#include "util/any/CAnyEnLigne.h"
#include "util/any/CAnyKinds.h"
#include "util/errors/CXError.h"
#include "util/strings/CXYString.h"
#include "util/strings/StringCompareOptions.h"
#include "vm/Source/CConversionInvalide.h"
#include "vm/Source/Calcul.h"
#include "vm/Source/Conversion.h"
#include "vm/Source/VMstack.h"
#include "vm/arrays/CPourToutTableauAssociatif.h"
#include "vm/module/ErrorDef0.h"
#include "vm/objects/CObjetStructureDynamique.h"
#include "vm/types/CKLCommunArray.h"
#include "vm/types/CMemoireKL.h"
#include "vm/types/CServicesValeur.h"
#include "vm/utilities/CXTri.h"
#include "vm/types/CompteMT.h"
#include "vm/variables/CVariable.h"

namespace vj {

extern const _stMyModuleInfo gstMyModuleInfo0;

namespace {
constexpr EUEL kLIEU_TYPE_CLE{95};
constexpr EUEL kLIEU_CONVERSION_CLE{96};

bool bTypeCleAccepte(u32 w) {
  switch (w) {
    case 4: case 5: case 8: case 9: case 10: case 12: case 13: case 16: case 19: case 24: case 25: case 26:
    case 128: case 129:
      return true;
    default:
      return false;
  }
}

// The direct path of key types whose conversion and equality are exact on
// their bytes: integers (their value) and strings prepared by no text
// option (their characters). A null key, or any other type, takes the
// general path. Equal keys have equal type words, so both take the same
// path and hash the same bytes.
bool bOctetsDirects(const CAny& cl, u16 wType, u32 nOptions, const unsigned char*& p, unsigned long& n) {
  if ((wType & CAny::kFLAG_NULL) != 0) return false;
  switch (wType & 0xFF) {
    case 4: case 8:
      p = static_cast<const unsigned char*>(cl.pGetValeur());
      n = 4;
      return true;
    case 5: case 9:
      p = static_cast<const unsigned char*>(cl.pGetValeur());
      n = 8;
      return true;
    case 16: {
      if ((nOptions & CAssociatifCommun::kOPT_TEXTE_CLE) != 0) return false;
      const auto& s = *static_cast<const CXYString<wchar_t>*>(cl.pGetValeur());
      p = reinterpret_cast<const unsigned char*>(s.pszGet());
      n = s.dwGetTailleOctets();
      return true;
    }
    case 19: {
      if ((nOptions & CAssociatifCommun::kOPT_TEXTE_CLE) != 0) return false;
      const auto& s = *static_cast<const CXYString<char>*>(cl.pGetValeur());
      p = reinterpret_cast<const unsigned char*>(s.pszGet());
      n = s.dwGetTailleOctets();
      return true;
    }
    default:
      return false;
  }
}

// The bytes of a prepared key as the hash reads them on the general path
// (strings: their characters; others: the kind's data).
struct STOctetsCle {
  const unsigned char* p = nullptr;
  unsigned long n = 0;
  unsigned char aby[64];
  std::vector<unsigned char> tab;
};

void OctetsCle(const CAny& cl, STOctetsCle& st) {
  const u16 w = cl.nGetTypeCode();
  if (w == 16) {
    const auto& s = *static_cast<const CXYString<wchar_t>*>(cl.pGetValeur());
    st.p = reinterpret_cast<const unsigned char*>(s.pszGet());
    st.n = s.dwGetTailleOctets();
    return;
  }
  if (w == 19) {
    const auto& s = *static_cast<const CXYString<char>*>(cl.pGetValeur());
    st.p = reinterpret_cast<const unsigned char*>(s.pszGet());
    st.n = s.dwGetTailleOctets();
    return;
  }
  unsigned long n = 0;
  if (cl.pclGetKind()->nGetUtilDataSize(&n) >= 100 || n == 0) return;
  if (n <= sizeof st.aby) {
    if (cl.pclGetKind()->nFillUtilDataBuffer(st.aby) >= 100) return;
    st.p = st.aby;
  } else {
    st.tab.resize(n);
    if (cl.pclGetKind()->nFillUtilDataBuffer(st.tab.data()) >= 100) return;
    st.p = st.tab.data();
  }
  st.n = n;
}

// The table's blocks, from the heap, zero-filled. A large block is not
// mapped pages of its own: an array filled and released again and again (a
// loop's local) would fault its pages in at each fill, where the heap hands
// back what the last one released; growth reallocates (which moves the
// pages of a block the heap mapped).
unsigned char* pbyNouveauBloc(std::size_t n) { return static_cast<unsigned char*>(std::calloc(n, 1)); }

void LibereBloc(unsigned char* p, std::size_t) { std::free(p); }

// The entry block grown to n bytes, its bytes kept; null (the block left as
// it was) when memory is short. The new entries' bytes are left as they come:
// no entry beyond those built is read before it is built (the first take
// of an entry, __ConstruitEntree, writes its header, and the add its
// value), nor an entry's hash word before its add writes it, so zeroing
// them would only fault their pages in early.
unsigned char* pbyAgranditBloc(unsigned char* p, std::size_t n) {
  return static_cast<unsigned char*>(std::realloc(p, n));
}

u32 nPremierAuMoins(u64 nMin, u32& nIndice) {
  for (int i = CObjetAssociatif::kINDICE_PREMIER_PREMIER; i < CHashSizes::kNbTailles; ++i) {
    if (CHashSizes::g__ToutPretToutChaud[i] >= nMin) {
      nIndice = static_cast<u32>(i);
      return CHashSizes::g__ToutPretToutChaud[i];
    }
  }
  nIndice = CHashSizes::kIndexMax;
  return CHashSizes::g__ToutPretToutChaud[CHashSizes::kIndexMax];
}

// The bucket array and the entries' hashes, nMots zeroed 32-bit words, as
// a block of their own; the word before them (64 bits) keeps their count
// for the release.
u32* pnNouveauxMots(std::size_t nMots) {
  unsigned char* p = pbyNouveauBloc(sizeof(u64) + nMots * sizeof(u32));
  if (p == nullptr) return nullptr;
  const u64 n = nMots;
  std::memcpy(p, &n, sizeof n);
  return reinterpret_cast<u32*>(p + sizeof(u64));
}
void LibereMots(u32* pn) {
  if (pn == nullptr) return;
  unsigned char* p = reinterpret_cast<unsigned char*>(pn) - sizeof(u64);
  u64 n = 0;
  std::memcpy(&n, p, sizeof n);
  LibereBloc(p, sizeof(u64) + static_cast<std::size_t>(n) * sizeof(u32));
}

// A table below the size above which the heap maps a block on its own
// (where a growth moves the block's pages, not its bytes) keeps its words
// in the entry block, after the entries: one block, which a growth extends
// where it lies when nothing was laid after it, where two blocks growing
// by turns at the heap's end made one of them move by a copy every second
// or third growth. The words then begin at the first page boundary after
// the entries, as a block of their own would (at an offset from the
// entries within a page, the lookups' random reads of the buckets and the
// hashes ran a quarter slower). A larger table keeps its words in a block
// of their own (in the entry block, its growths by remapped pages ran
// slower).
constexpr std::size_t kTAILLE_TABLE_MAPPEE = std::size_t{32} << 20;
std::size_t nDebutMots(int nCapacite, std::size_t nTailleEntree) {
  return (static_cast<std::size_t>(nCapacite) * nTailleEntree + 4095) & ~std::size_t{4095};
}
std::size_t nTailleMots(int nCapacite, u32 nAlveoles) {
  return (static_cast<std::size_t>(nAlveoles) + static_cast<std::size_t>(nCapacite)) * sizeof(u32);
}
bool bMotsSepares(int nCapacite, std::size_t nTailleEntree, u32 nAlveoles) {
  return nDebutMots(nCapacite, nTailleEntree) + nTailleMots(nCapacite, nAlveoles) >= kTAILLE_TABLE_MAPPEE;
}
// The entry block's size: its entries, and its words when they are in it.
std::size_t nTailleBlocEntrees(int nCapacite, std::size_t nTailleEntree, u32 nAlveoles, bool bSepares) {
  return bSepares ? static_cast<std::size_t>(nCapacite) * nTailleEntree
                  : nDebutMots(nCapacite, nTailleEntree) + nTailleMots(nCapacite, nAlveoles);
}
u32* pnMotsDe(unsigned char* pby, int nCapacite, std::size_t nTailleEntree) {
  return reinterpret_cast<u32*>(pby + nDebutMots(nCapacite, nTailleEntree));
}
// A new table's blocks, zeroed (its words in the entry block or apart, as
// its size says); false, nothing held, when memory is short.
bool bNouvelleTable(int nCapacite, std::size_t nTailleEntree, u32 nAlveoles, unsigned char*& pby, u32*& pn,
                    bool& bSepares) {
  bSepares = bMotsSepares(nCapacite, nTailleEntree, nAlveoles);
  pby = pbyNouveauBloc(nTailleBlocEntrees(nCapacite, nTailleEntree, nAlveoles, bSepares));
  if (pby == nullptr) return false;
  if (!bSepares) {
    pn = pnMotsDe(pby, nCapacite, nTailleEntree);
    return true;
  }
  pn = pnNouveauxMots(nTailleMots(nCapacite, nAlveoles) / sizeof(u32));
  if (pn != nullptr) return true;
  LibereBloc(pby, static_cast<std::size_t>(nCapacite) * nTailleEntree);
  pby = nullptr;
  return false;
}

}  // namespace

// ---- Allocation and life ---------------------------------------------------------------------

CObjetAssociatif* CObjetAssociatif::s_pclAlloueTableauAssociatif(const CAssociatifCommun* pclDescription,
                                                                 i64 nOptions) {
  const u32 nChoix = nOptions == -1 ? pclDescription->nGetOptions() : static_cast<u32>(nOptions);
  CObjetAssociatif* pcl = (nChoix & kOPT_DOUBLONS) != 0 ? static_cast<CObjetAssociatif*>(new CObjetAssociatifAvecDoublon())
                                                        : new CObjetAssociatifSansDoublon();
  pcl->Duplique(pclDescription);
  if (nOptions != -1) pcl->SetOptions(static_cast<u32>(nOptions));
  pcl->AddRef();
  return pcl;
}

CObjetAssociatif* CObjetAssociatif::s_pclAlloueTableauAssociatif(const CAssociatifCommun* pclDescription,
                                                                 CXError* pclErreur) {
  CObjetAssociatif* pcl = s_pclAlloueTableauAssociatif(pclDescription, -1);
  if (!pcl->bInit(pclErreur)) {
    pcl->LibereReference(nullptr);
    return nullptr;
  }
  return pcl;
}

bool CObjetAssociatif::bInit(CXError* pclErreur) {
  const int n = clGetTypeElement().nGetSize();
  m_nTailleValeur = n > 0 ? static_cast<u32>(n) : 0;
  m_bInitValeur = m_nTailleValeur > 0 &&
                  (CMemoireKL::s_nGetOperationType(clGetTypeElement().wGetTypeMasque()) & CMemoireKL::kOP_INIT) != 0;
  m_bValeurSimple = !CVariable::s_bTypeSpecial(clGetTypeElement().wGetTypeMasque());
  // The value area in whole 8-byte words (at least one): typed memory
  // reads pointer-wide words.
  m_nTailleEntree = sizeof(STEnteteElement) + (m_nTailleValeur == 0 ? 8u : ((m_nTailleValeur + 7u) & ~7u));
  if (!__bInit(static_cast<int>(nGetCapacite()))) {
    if (pclErreur != nullptr) pclErreur->SetUserError(&gstMyModuleInfo0, ERR_VM_MEMOIRE_OPERATION);
    return false;
  }
  if (!bTypeCleAccepte(nGetTypeCle())) {
    CConversionInvalide(static_cast<u16>(nGetTypeCle())).RemplitErreur(pclErreur, kLIEU_TYPE_CLE, ERR_VM_ASSOCIATIF_TYPE_CLE);
    return false;
  }
  __NormaliseValeurDefaut();
  return true;
}

void CObjetAssociatif::__NormaliseValeurDefaut() {
  const u16 w = clGetTypeElement().wGetTypeMasque();
  CAny& cl = clGetValeurDefaut();
  switch (w) {
    case 34: case 36: case 37: case 62: case 113: case 4130: case 4132: case 4133: case 16421:
      cl.__SetType(8);
      cl.SetNull(true);
      return;
    default:
      break;
  }
  const u16 b = static_cast<u16>(w & 0xFF);
  if ((b >= 1 && b <= 31) || b == 73 || b == 81 || b == 110 || b == 128 || b == 129 || b == 134) {
    if (cl.nGetTypeCode() == b) return;
    alignas(8) unsigned char aby[40] = {};
    if (nConversionDepassementEx(cl.pGetValeur(), cl.nGetType(), aby, b, 0) < 100) {
      cl.__TransfertValeurInterne(b, aby);
    } else {
      cl.__SetType(b);
    }
  }
}

bool CObjetAssociatif::bVerifieDescription(const CAssociatifCommun* pclDescription, CXError* pclErreur) const {
  if (CTypeCommun::s_bIdentique(clGetTypeElement(), pclDescription->clGetTypeElement())) return true;
  if (pclErreur != nullptr) pclErreur->SetUserError(&gstMyModuleInfo0, ERR_VM_TABLEAU_TYPE_ELEMENT);
  return false;
}

void CObjetAssociatif::vAddRef() { AddRef(); }

// The last release without a machine still finalises the values: strings
// and instances held by the array are released rather than leaked.
void CObjetAssociatif::vRelease() { LibereReference(nullptr); }

i32 CObjetAssociatif::LibereReference(CVM* pclVM) {
  const i32 n = _nRetireReference();
  if (n == 0) {
    // The values are finalised before the blocks go.
    __LibereBlocs(m_pbyElements, m_nCapacite, m_nNbPret, m_pnAlveoles, m_bMotsSepares, pclVM, true, m_bClesAFin);
    m_pbyElements = nullptr;
    m_pnAlveoles = nullptr;
    m_nCapacite = 0;
    m_nNbPret = 0;
    delete this;
  }
  return n;
}

CObjetAssociatif::~CObjetAssociatif() {
  // (A holder of the kept temporary keeps it alive, as any temporary over
  // a value of the array.)
  if (m_pclVariableGardee != nullptr) m_pclVariableGardee->vRelease();
  __LibereBlocs(m_pbyElements, m_nCapacite, m_nNbPret, m_pnAlveoles, m_bMotsSepares, nullptr, false, m_bClesAFin);
  m_pclSection->Release();
}

// ---- Access check ----------------------------------------------------------------------------

namespace {
bool bBesoinSection(const CObjetAssociatif* pcl, unsigned int nDemande) {
  return pcl != nullptr && bMTEnCours() &&
         ((nDemande & CObjetAssociatif::kDEMANDE_SECTION) != 0 ||
          (pcl->nGetOptions() & CObjetAssociatif::kOPT_SYNCHRONISE) != 0);
}
int nNul(unsigned int nDemande, CXError* pclErreur) {
  if ((nDemande & CObjetAssociatif::kDEMANDE_ERREUR) != 0 && pclErreur != nullptr) {
    pclErreur->SetUserError(&gstMyModuleInfo0, CObjetTableau::kERREUR_PAS_TABLEAU);
  }
  return 1;
}
}  // namespace

int CObjetAssociatif::s_eValideAcces(const CObjetAssociatif* pcl, unsigned int nDemande,
                                     XISectionCritiqueRelease& clSection, CVM*, CXError* pclErreur) {
  if (pcl == nullptr) {
    clSection.Libere();
    return nNul(nDemande, pclErreur);
  }
  if (bBesoinSection(pcl, nDemande)) {
    CReleasableWaitableRefMutex* p = pcl->m_pclSection;
    p->lock();
    clSection.Tient(p);
  } else {
    clSection.Libere();
  }
  return 0;
}

int CObjetAssociatif::s_eValideAcces(const CObjetAssociatif* pcl1, unsigned int nDemande1,
                                     const CObjetAssociatif* pcl2, unsigned int nDemande2,
                                     XISectionCritiqueReleaseDouble& clSection, CVM*, CXError* pclErreur) {
  clSection.Libere();
  if (pcl1 == nullptr) return nNul(nDemande1, pclErreur);
  if (pcl2 == nullptr) {
    nNul(nDemande2, pclErreur);
    return 3;
  }
  CReleasableWaitableRefMutex* p1 = bBesoinSection(pcl1, nDemande1) ? pcl1->m_pclSection : nullptr;
  CReleasableWaitableRefMutex* p2 = bBesoinSection(pcl2, nDemande2) ? pcl2->m_pclSection : nullptr;
  if (p1 != nullptr && p2 != nullptr && pcl2 < pcl1) std::swap(p1, p2);
  if (p1 == nullptr) std::swap(p1, p2);
  if (p1 != nullptr) p1->lock();
  if (p2 != nullptr) p2->lock();
  clSection.TientDeux(p1, p2);
  return 0;
}

// ---- Keys ------------------------------------------------------------------------------------

bool CObjetAssociatif::__bPrepareCle(CAny& clCle, CXError* pclErreur) const {
  const u16 wCle = static_cast<u16>(nGetTypeCle());
  if (clCle.nGetTypeCode() != wCle) {
    alignas(8) unsigned char aby[40] = {};
    const u16 wSource = clCle.nGetType();
    if (nConversionDepassementEx(clCle.pGetValeur(), wSource, aby, wCle, 0) > 99) {
      CConversionInvalide(wSource, wCle).RemplitErreur(pclErreur, kLIEU_CONVERSION_CLE);
      return false;
    }
    clCle.__TransfertValeurInterne(wCle, aby);
  }
  const u32 nTexte = nGetOptions() & kOPT_TEXTE;
  if (nTexte != 0 && (wCle == 16 || wCle == 19)) {
    if (wCle == 16) {
      const auto& s = *static_cast<const CXYString<wchar_t>*>(clCle.pGetValeur());
      const int n = clCle.bEstNull() ? 0 : s.nGetLongueur();
      std::vector<wchar_t> tab(static_cast<std::size_t>(n) + 1);
      const int nLong = STR_PrepareChaineW(static_cast<int>(nTexte), s.pszGet(), n, tab.data(), n + 1);
      CXYString<wchar_t> clPrepare(tab.data(), nLong);
      clCle.__SetType(16);
      clCle.pclGetKind()->SetValue(&clPrepare);
    } else {
      const auto& s = *static_cast<const CXYString<char>*>(clCle.pGetValeur());
      const int n = clCle.bEstNull() ? 0 : static_cast<int>(s.dwGetTailleOctets());
      std::vector<char> tab(static_cast<std::size_t>(n) + 1);
      const int nLong = STR_PrepareChaineA(static_cast<int>(nTexte), s.pszGet(), n, tab.data(), n + 1);
      CXYString<char> clPrepare(tab.data(), nLong);
      clCle.__SetType(19);
      clCle.pclGetKind()->SetValue(&clPrepare);
    }
    clCle.SetFlags(static_cast<u16>(clCle.nGetFlags() & ~(CAny::kFLAG_NULL | CAny::kFLAG_FORME_SIMPLE)));
  }
  return true;
}

bool CObjetAssociatif::__s_bCleEgale(const CAny& a, const CAny& b) {
  if (a.nGetType() != b.nGetType()) return false;
  signed char bEgal = 0;
  return nEgaliteEx(a.pGetValeur(), a.nGetType(), b.pGetValeur(), b.nGetType(), &bEgal, 0, nullptr) < 100 &&
         bEgal != 0;
}

namespace {
// The two keys of an entry never built, as __ConstruitEntree and then
// bAffecteEntier over each leave them (empty values become the integer
// nCle of the integer key type wCle): each key's kind of a known type, the
// choice made once for both.
template <class TKind>
inline void ConstruitCleEntier(CAny* pcl, u16 wCle, u64 n) noexcept {
  ::new (static_cast<void*>(pcl)) CAny();
  ::new (static_cast<void*>(pcl->pclGetKind())) TKind;
  const u64 an[5] = {n, 0, 0, 0, 0};
  static_assert(sizeof an == CAny_Intern::kTAILLE_VALEUR);
  std::memcpy(pcl->pGetValeur(), an, sizeof an);
  pcl->pclGetKind()->__SetTypeWord(wCle);
}
template <class TKind>
inline void ConstruitClesEntier(CAny* pclCle, CAny* pclCleOrigine, u16 wCle, u64 n) noexcept {
  ConstruitCleEntier<TKind>(pclCle, wCle, n);
  ConstruitCleEntier<TKind>(pclCleOrigine, wCle, n);
}
// REQUIRES: wCle one of 4, 5, 8 and 9.
inline void ConstruitClesEntier(CAny* pclCle, CAny* pclCleOrigine, u16 wCle, u64 n) noexcept {
  switch (wCle) {
    case 4: ConstruitClesEntier<CAny_KLUI4>(pclCle, pclCleOrigine, wCle, n & 0xFFFFFFFFu); break;
    case 5: ConstruitClesEntier<CAny_KLUI8>(pclCle, pclCleOrigine, wCle, n); break;
    case 8: ConstruitClesEntier<CAny_KLI4>(pclCle, pclCleOrigine, wCle, n & 0xFFFFFFFFu); break;
    default: ConstruitClesEntier<CAny_KLI8>(pclCle, pclCleOrigine, wCle, n); break;
  }
}
template <typename T>
inline T LitCle(const CAny& cl) {
  T v;
  std::memcpy(&v, cl.pGetValeur(), sizeof v);
  return v;
}

// The hash of n bytes, read from the last to the first: h = h * M + type +
// byte, M = 0x1003F, in 32-bit arithmetic. Four bytes at a time it is
// h * M^4 + (type + b0) + (type + b1) * M + (type + b2) * M^2 + (type + b3) * M^3,
// the same value with a quarter of the chain of products.
inline u32 nHashOctets(const unsigned char* p, unsigned long n, u32 nType) {
  constexpr u32 kM = 0x1003Fu;
  constexpr u32 kM2 = kM * kM;
  constexpr u32 kM3 = kM2 * kM;
  constexpr u32 kM4 = kM3 * kM;
  u32 h = 0;
  unsigned long i = n;
  for (; i >= 4; i -= 4) {
    const unsigned char* q = p + i - 4;
    h = h * kM4 + (nType + q[0]) + (nType + q[1]) * kM + (nType + q[2]) * kM2 + (nType + q[3]) * kM3;
  }
  for (; i > 0; --i) h = h * kM + nType + p[i - 1];
  return h;
}
template <unsigned long N>
inline u32 nHashFixe(const unsigned char* p, u32 nType) {
  return nHashOctets(p, N, nType);
}
}  // namespace

namespace {
// The general course of the two below: strings by their characters (without
// text options), the rest by the language's equality, respectively by the
// bytes the dynamic value gives. Kept out of line, so that the integer
// course stays small enough to be inlined where keys are looked up.
// A real key is one value: the language's equality of reals allows a
// tolerance, which a hash cannot follow (two near keys would be one key or
// two by the bucket they fall in), so keys of reals are equal only by value
// and +0 and -0, equal values, hash alike. False for any other key.
bool bCleReelle(const CAny& cl, u16 w, double& d) {
  switch (w) {
    case 11: d = LitCle<float>(cl); return true;
    case 12: d = LitCle<double>(cl); return true;
    default: return false;
  }
}

[[gnu::noinline]] bool bCleEgaleGenerale(const CAny& a, const CAny& b, u32 nOptions) {
  const u16 w = a.nGetType();
  if (double da, db; bCleReelle(a, w, da) && bCleReelle(b, w, db)) return da == db;
  const unsigned char* pa = nullptr;
  const unsigned char* pb = nullptr;
  unsigned long na = 0;
  unsigned long nb = 0;
  if (bOctetsDirects(a, w, nOptions, pa, na) && bOctetsDirects(b, w, nOptions, pb, nb)) {
    return na == nb && (na == 0 || std::memcmp(pa, pb, na) == 0);
  }
  return CObjetAssociatif::__s_bCleEgale(a, b);
}
[[gnu::noinline]] u32 nHashCleGeneral(const CAny& clCle, u32 nOptions) {
  const u16 w = clCle.nGetType();
  if (double d; bCleReelle(clCle, w, d)) {
    // The bytes of the value, both zeros as +0.
    static constexpr unsigned char kZero[8] = {};
    const auto* pReel = d == 0.0 ? kZero : static_cast<const unsigned char*>(clCle.pGetValeur());
    return nHashOctets(pReel, w == 11 ? 4 : 8, w);
  }
  const unsigned char* p = nullptr;
  unsigned long n = 0;
  STOctetsCle st;
  if (!bOctetsDirects(clCle, w, nOptions, p, n)) {
    OctetsCle(clCle, st);
    p = st.p;
    n = st.n;
  }
  return nHashOctets(p, n, clCle.nGetTypeCode() & 0xFFu);
}
}  // namespace

bool CObjetAssociatif::__bCleEgale(const CAny& a, const CAny& b) const {
  const u16 w = a.nGetType();
  if (w != b.nGetType()) return false;
  // Integers: equal values are equal bytes.
  switch (nOctetsEntier(w)) {
    case 4: return LitCle<u32>(a) == LitCle<u32>(b);
    case 8: return LitCle<u64>(a) == LitCle<u64>(b);
    default: return bCleEgaleGenerale(a, b, nGetOptions());
  }
}

u32 CObjetAssociatif::__nHashCle(const CAny& clCle) const {
  const u16 w = clCle.nGetType();
  const unsigned char* p = static_cast<const unsigned char*>(clCle.pGetValeur());
  switch (nOctetsEntier(w)) {
    case 4: return nHashFixe<4>(p, w);
    case 8: return nHashFixe<8>(p, w);
    default: return nHashCleGeneral(clCle, nGetOptions());
  }
}

void CObjetAssociatif::__FixeAlveoles(u32 nNb, u32 nIndicePremier) {
  m_nNbAlveole = nNb;
  m_nInverseAlveole = CHashSizes::nInverse(nNb);
  m_nIndicePremier = nIndicePremier;
}

// An integer key of the key types 4, 5, 8 and 9 without flags (a prepared
// key of an integer key type, and most given keys) is copied by
// bAffecteEntier: the kind, bytes and type word the assignment's fixed
// copy leaves, without its call to build the kind and its masks of a size
// read at run time. Any other key, and a target whose kind releases
// something, take the assignment.
// (The assignment out of line: the integer road then needs none of the
// registers its call saves.)
namespace {
[[gnu::noinline]] void RecopieCleGenerale(CAny& clCible, const CAny& clSource) { clCible = clSource; }
[[gnu::always_inline]] inline void RecopieCle(CAny& clCible, const CAny& clSource) {
  if (&clCible == &clSource) return;
  const u16 w = clSource.nGetType();
  switch (nOctetsEntier(w)) {
    case 4:
      if (bAffecteEntier(clCible, w, LitCle<u32>(clSource))) return;
      break;
    case 8:
      if (bAffecteEntier(clCible, w, LitCle<u64>(clSource))) return;
      break;
    default:
      break;
  }
  RecopieCleGenerale(clCible, clSource);
}
}  // namespace

void CObjetAssociatif::__RecopieCle(CAny& clCible, const CAny& clSource) { RecopieCle(clCible, clSource); }

// ---- Blocks ----------------------------------------------------------------------------------

// The bucket array is followed by one word per entry: the whole hash of the
// entry's prepared key, set when the entry is added, so that rebuilding the
// chains (growth, a new order) reads no key.
bool CObjetAssociatif::__bInit(int nCapacite) {
  if (nCapacite < kCAPACITE_MIN) nCapacite = kCAPACITE_MIN;
  u32 nIndice = 0;
  const u32 nAlveoles = nPremierAuMoins(2ull * static_cast<u64>(nCapacite), nIndice);
  unsigned char* pby = nullptr;
  u32* pn = nullptr;
  bool bSepares = false;
  if (!bNouvelleTable(nCapacite, m_nTailleEntree, nAlveoles, pby, pn, bSepares)) return false;
  m_pbyElements = pby;
  m_pnAlveoles = pn;
  m_bMotsSepares = bSepares;
  m_nCapacite = nCapacite;
  m_bClesAFin = false;
  __FixeAlveoles(nAlveoles, nIndice);
  m_nNbElement = 0;
  m_nPremier = -1;
  m_nDernier = -1;
  // Every entry free, in index order, none built yet.
  m_nNbPret = 0;
  m_nTeteLibre = 1;
  return true;
}

void CObjetAssociatif::__ConstruitEntree(int n) {
  STEnteteElement* pst = __pstEntete(n);
  ::new (&pst->clCleOrigine) CAny();
  ::new (&pst->clCle) CAny();
  pst->nSuivantChaine = n + 1 < m_nCapacite ? static_cast<u32>(n + 2) : 0;
  pst->nPrecedentChaine = kLIBRE;
}

void CObjetAssociatif::__LibereBlocs(unsigned char* pby, int nCapacite, int nPret, u32* pnAlveoles,
                                     bool bMotsApart, CVM* pclVM, bool bValeurs, bool bCles) {
  // Values of a type whose end leaves them as they are (numbers) are not
  // ended one by one; nor are keys of a block none of whose keys owns
  // anything: then no entry is read.
  const bool bFin = bValeurs && m_nTailleValeur > 0 && !CMemoireKL::s_bFinSansEffet(clGetTypeElement().wGetTypeMasque());
  if (pby != nullptr && (bFin || bCles)) {
    for (int i = 0; i < nPret; ++i) {
      auto* pst = reinterpret_cast<STEnteteElement*>(pby + static_cast<std::size_t>(i) * m_nTailleEntree);
      if (bFin && pst->nPrecedentChaine != kLIBRE) {
        CMemoireKL::TermMemoire(reinterpret_cast<unsigned char*>(pst) + sizeof(STEnteteElement), clGetTypeElement(),
                                nullptr, 1, 0, pclVM);
      }
      // A key of a fixed-size kind, or empty, owns nothing: its end (a
      // virtual call) is left out.
      if (nTailleKindFixe(pst->clCleOrigine.nGetTypeCode()) == 0 && pst->clCleOrigine.nGetTypeCode() != 0) {
        pst->clCleOrigine.~CAny();
      }
      if (nTailleKindFixe(pst->clCle.nGetTypeCode()) == 0 && pst->clCle.nGetTypeCode() != 0) pst->clCle.~CAny();
    }
  }
  LibereBloc(pby, static_cast<std::size_t>(nCapacite) * m_nTailleEntree);
  if (bMotsApart) LibereMots(pnAlveoles);
}

void CObjetAssociatif::__AgranditTableau() {
  if (m_nIndicePremier + 1 >= static_cast<u32>(CHashSizes::kNbTailles)) throw std::bad_alloc();
  // The walks in progress see their elements where the growth puts them
  // (their views designate an entry's value: a moved block would leave them
  // on freed memory).
  const auto nBlocAncien = reinterpret_cast<std::uintptr_t>(m_pbyElements);
  const auto SuitParcours = [&](std::size_t nTailleAncienne) {
    if (reinterpret_cast<std::uintptr_t>(m_pbyElements) == nBlocAncien) return;
    for (CPourToutTableauAssociatif* pcl = m_pclParcours; pcl != nullptr; pcl = pcl->m_pclParcoursSuivant) {
      pcl->SuitDeplacement(nBlocAncien, nTailleAncienne, m_pbyElements);
    }
  };
  const u32 nIndice = m_nIndicePremier + 1;
  const u32 nAlveoles = CHashSizes::g__ToutPretToutChaud[nIndice];
  const int nCapacite = static_cast<int>(nAlveoles / 2);
  const std::size_t nTailleAncien = static_cast<std::size_t>(m_nCapacite) * m_nTailleEntree;
  // The chains are rebuilt below: of the old buckets only the entries'
  // hashes are kept. (Words in the entry block lie after the old entries,
  // inside the new entries' room: they end before new words in the block
  // begin.)
  const std::size_t nMotsHash = static_cast<std::size_t>(m_nCapacite) * sizeof(u32);
  const bool bAncienApart = m_bMotsSepares;
  const bool bApart = bMotsSepares(nCapacite, m_nTailleEntree, nAlveoles);
  const std::size_t nTailleBloc = nTailleBlocEntrees(nCapacite, m_nTailleEntree, nAlveoles, bApart);
  unsigned char* pby = nullptr;
  u32* pn = nullptr;
  if (clGetTypeElement().wGetTypeMasque() != 36) {
    // The entry block grows first (with its words when they stay in it):
    // one that ends the heap grows where it lies. A refused growth, or a
    // refused word block, leaves the entries, their words and the capacity
    // as they were (the words the grown block holds where they were in it).
    pby = pbyAgranditBloc(m_pbyElements, nTailleBloc);
    if (pby == nullptr) throw std::bad_alloc();
    m_pbyElements = pby;
    if (!bAncienApart) m_pnAlveoles = pnMotsDe(pby, m_nCapacite, m_nTailleEntree);
    SuitParcours(nTailleAncien);
    // (The entries and their dynamic values moved byte for byte, if they
    // moved.)
    if (bApart) {
      pn = pnNouveauxMots(nTailleMots(nCapacite, nAlveoles) / sizeof(u32));
      if (pn == nullptr) throw std::bad_alloc();
      std::memcpy(pn + nAlveoles, m_pnAlveoles + m_nNbAlveole, nMotsHash);
    } else {
      pn = pnMotsDe(pby, nCapacite, m_nTailleEntree);
      std::memmove(pn + nAlveoles, m_pnAlveoles + m_nNbAlveole, nMotsHash);
      std::memset(pn, 0, static_cast<std::size_t>(nAlveoles) * sizeof(u32));
    }
  } else {
    // Structures whose references point into the block: the references
    // follow the move, computed while the old block still stands.
    bool bSepares = false;
    if (!bNouvelleTable(nCapacite, m_nTailleEntree, nAlveoles, pby, pn, bSepares)) throw std::bad_alloc();
    STMAJReferenceStruct st;
    st.pDebut = m_pbyElements;
    st.pFin = m_pbyElements + nTailleAncien;
    st.nDistance = reinterpret_cast<std::intptr_t>(pby) - reinterpret_cast<std::intptr_t>(m_pbyElements);
    CObjetStructureDynamique::s_MAJReferenceStructure(st);
    std::memcpy(pby, m_pbyElements, nTailleAncien);
    std::memcpy(pn + nAlveoles, m_pnAlveoles + m_nNbAlveole, nMotsHash);
    LibereBloc(m_pbyElements, nTailleAncien);
  }
  if (bAncienApart) LibereMots(m_pnAlveoles);
  const int nAncien = m_nCapacite;
  m_pbyElements = pby;
  SuitParcours(nTailleAncien);
  m_pnAlveoles = pn;
  m_bMotsSepares = bApart;
  __FixeAlveoles(nAlveoles, nIndice);
  m_nCapacite = nCapacite;
  // The new entries are the free list, in index order; each is built when
  // first taken.
  m_nTeteLibre = nAncien < nCapacite ? static_cast<u32>(nAncien + 1) : 0;
  if (m_nNbElement != nAncien || bDoublons()) {
    __RehashElement();
    return;
  }
  // A full table of single keys (growth comes when no entry is free): its
  // entries are the first nAncien of the block, chained into the new, empty
  // buckets in block order; the new free entries are not read again.
  // (From locals: through the members, each store into an entry, a 32-bit
  // word as some members are, made the compiler read the table's fields
  // again. The steps are __ChaineElement's.)
  unsigned char* const pbyBloc = m_pbyElements;
  const std::size_t nTailleEntree = m_nTailleEntree;
  u32* const pnTetes = m_pnAlveoles;
  const u32* const pnHash = pnTetes + nAlveoles;
  const u64 nInverse = m_nInverseAlveole;
  const auto Entete = [&](u32 nLien) {
    return reinterpret_cast<STEnteteElement*>(pbyBloc + static_cast<std::size_t>(nLien - 1) * nTailleEntree);
  };
  for (u32 nLien = 1; nLien <= static_cast<u32>(nAncien); ++nLien) {
    STEnteteElement* pst = Entete(nLien);
    pst->nSuivantChaine = 0;
    u32& nTete = pnTetes[CHashSizes::nModulo(pnHash[nLien - 1], nAlveoles, nInverse)];
    if (nTete == 0) {
      nTete = nLien;
      pst->nPrecedentChaine = nLien;
      continue;
    }
    STEnteteElement* pstPremier = Entete(nTete);
    const u32 nDernier = pstPremier->nPrecedentChaine;
    Entete(nDernier)->nSuivantChaine = nLien;
    pst->nPrecedentChaine = nDernier;
    pstPremier->nPrecedentChaine = nLien;
  }
}

// ---- Chains and order ------------------------------------------------------------------------

void CObjetAssociatif::__ChaineElement(int n) {
  __ChaineElement(n, __nAlveole(m_pnAlveoles[m_nNbAlveole + static_cast<u32>(n)]));
}

void CObjetAssociatif::__ChaineElement(int n, u32 nAlveole) {
  STEnteteElement* pst = __pstEntete(n);
  pst->nSuivantChaine = 0;
  u32& nTete = m_pnAlveoles[nAlveole];
  if (nTete == 0) {
    nTete = static_cast<u32>(n + 1);
    pst->nPrecedentChaine = static_cast<u32>(n + 1);
    return;
  }
  STEnteteElement* pstPremier = __pstEntete(static_cast<int>(nTete - 1));
  STEnteteElement* pstDernier = __pstEntete(static_cast<int>(pstPremier->nPrecedentChaine - 1));
  pstDernier->nSuivantChaine = static_cast<u32>(n + 1);
  pst->nPrecedentChaine = pstPremier->nPrecedentChaine;
  pstPremier->nPrecedentChaine = static_cast<u32>(n + 1);
}

void CObjetAssociatif::__RehashElement() {
  std::memset(m_pnAlveoles, 0, static_cast<std::size_t>(m_nNbAlveole) * sizeof(u32));
  if (bDoublons()) {
    // The occurrences of a key keep the order of the array in their chain.
    for (int n = m_nPremier; n >= 0; n = static_cast<int>(__pstEntete(n)->nSuivantOrdre) - 1) __ChaineElement(n);
    return;
  }
  // One entry a key: the order within a chain tells nothing, and the block
  // read from end to end is read at the memory's pace.
  for (int n = 0; n < m_nNbPret; ++n) {
    if (__pstEntete(n)->nPrecedentChaine != kLIBRE) __ChaineElement(n);
  }
}

[[gnu::always_inline]] inline int CObjetAssociatif::__nPrendNeuveEntier(u16 wCle, u64 nCle) noexcept {
  const int n = static_cast<int>(m_nTeteLibre - 1);
  __PeupleAvance(n);
  STEnteteElement* pst = __pstEntete(n);
  ConstruitClesEntier(&pst->clCle, &pst->clCleOrigine, wCle, nCle);
  m_nTeteLibre = n + 1 < m_nCapacite ? static_cast<u32>(n + 2) : 0;
  m_nNbPret = n + 1;
  return n;
}

unsigned char* CObjetAssociatif::_pbyAjouteElement(const CAny& clCle, const CAny& clCleOrigine) {
  return __pbyAjouteElement(clCle, clCleOrigine, __nHashCle(clCle));
}

unsigned char* CObjetAssociatif::__pbyAjouteElement(const CAny& clCle, const CAny& clCleOrigine, u32 nHash) {
  if (const u32 nLibre = m_nTeteLibre; nLibre != 0 && static_cast<int>(nLibre - 1) >= m_nNbPret) {
    // The first entry never taken, for an integer key given as it is
    // prepared (the same type word, without flags, and value): both keys
    // built in place, as the direct assignment builds them, where the
    // entry would be built empty and each key copied over it.
    const u16 w = clCle.nGetType();
    const unsigned int nOctets = nOctetsEntier(w);
    if (nOctets != 0 && clCleOrigine.nGetType() == w) {
      const u64 nCle = nOctets == 4 ? u64{LitCle<u32>(clCle)} : LitCle<u64>(clCle);
      const u64 nDonnee = nOctets == 4 ? u64{LitCle<u32>(clCleOrigine)} : LitCle<u64>(clCleOrigine);
      if (nCle == nDonnee) {
        return __pbyLieEntree(__nPrendNeuveEntier(w, nCle), nHash);
      }
    }
  }
  const int n = __nPrendEntree();
  STEnteteElement* pst = __pstEntete(n);
  RecopieCle(pst->clCle, clCle);
  RecopieCle(pst->clCleOrigine, clCleOrigine);
  __NoteCle(pst->clCle);
  __NoteCle(pst->clCleOrigine);
  return __pbyLieEntree(n, nHash);
}

// The entries never taken of a large block, a slice ahead: a block above
// the heap's largest threshold for mapping its own pages (32 MB) is mapped
// anew for each array and each growth, and its pages fault in one by one
// as the adds reach them; asked for a slice of entries at a time (the
// system fills the page tables in one call, the contents left as they
// are: zero pages), the fill takes a call where it took a fault every
// 4 KB. Smaller blocks come back from the heap, their pages kept: nothing
// asked. A system that does not know the request leaves it (the pages
// fault in as before).
namespace {
constexpr int kENTREES_TRANCHE = 1024;  // a power of two
constexpr std::size_t kTAILLE_BLOC_MAPPE = std::size_t{32} << 20;
void PeupleTranche(unsigned char* pbyBloc, std::size_t nTailleBloc, std::size_t nDebut, std::size_t nLongueur) noexcept {
#if defined(MADV_POPULATE_WRITE)
  constexpr std::uintptr_t kPAGE = 4096;
  const std::uintptr_t nBase = reinterpret_cast<std::uintptr_t>(pbyBloc);
  const std::uintptr_t d = (nBase + nDebut + kPAGE - 1) & ~(kPAGE - 1);
  const std::uintptr_t f = (nBase + std::min(nTailleBloc, nDebut + nLongueur)) & ~(kPAGE - 1);
  if (f > d) ::madvise(reinterpret_cast<void*>(d), f - d, MADV_POPULATE_WRITE);
#else
  (void)pbyBloc;
  (void)nTailleBloc;
  (void)nDebut;
  (void)nLongueur;
#endif
}
}  // namespace

void CObjetAssociatif::__PeupleAvance(int n) noexcept {
  // Every kENTREES_TRANCHE entries, the slice after the present one (the
  // one a growth left half used faults in as before); the test here, the
  // rest out of line, so that the add keeps its frame.
  if ((n & (kENTREES_TRANCHE - 1)) == 0) [[unlikely]] __PeupleTranche(n);
}

void CObjetAssociatif::__PeupleTranche(int n) noexcept {
  const std::size_t nTaille = static_cast<std::size_t>(m_nCapacite) * m_nTailleEntree;
  if (nTaille < kTAILLE_BLOC_MAPPE) return;
  const std::size_t nTranche = kENTREES_TRANCHE * m_nTailleEntree;
  PeupleTranche(m_pbyElements, nTaille, static_cast<std::size_t>(n) * m_nTailleEntree + nTranche, nTranche);
}

int CObjetAssociatif::__nPrendEntree() {
  if (m_nTeteLibre == 0) __AgranditTableau();
  const int n = static_cast<int>(m_nTeteLibre - 1);
  STEnteteElement* pst = __pstEntete(n);
  if (n >= m_nNbPret) {
    __PeupleAvance(n);
    // The first entry never taken (the free list ends with them all).
    __ConstruitEntree(n);
    m_nNbPret = n + 1;
  }
  m_nTeteLibre = pst->nSuivantChaine;
  return n;
}

unsigned char* CObjetAssociatif::__pbyLieEntree(int n, u32 nHash) { return __pbyLieEntree(n, nHash, __nAlveole(nHash)); }

unsigned char* CObjetAssociatif::__pbyLieEntree(int n, u32 nHash, u32 nAlveole) {
  STEnteteElement* pst = __pstEntete(n);
  m_pnAlveoles[m_nNbAlveole + static_cast<u32>(n)] = nHash;
  __ChaineElement(n, nAlveole);
  pst->nSuivantOrdre = 0;
  pst->nPrecedentOrdre = m_nDernier >= 0 ? static_cast<u32>(m_nDernier + 1) : 0;
  if (m_nDernier >= 0) __pstEntete(m_nDernier)->nSuivantOrdre = static_cast<u32>(n + 1);
  else m_nPremier = n;
  m_nDernier = n;
  ++m_nNbElement;
  unsigned char* pby = pbyGetValeur(n);
  if (m_nTailleValeur <= sizeof(u64)) {
    // The value area's first word (it has at least one) holds the value.
    const u64 nZero = 0;
    std::memcpy(pby, &nZero, sizeof nZero);
  } else {
    std::memset(pby, 0, m_nTailleValeur);
  }
  return pby;
}

unsigned char* CObjetAssociatif::__pbyValeurAffectationEntier(u16 wCle, u64 nCle, bool* pbDecline,
                                                             CXError* pclErreur) {
  // The key's hash and equality as a dynamic value of that integer would
  // give them (its type word, flags 0, and its bytes), without making one.
  *pbDecline = false;
  const bool b4 = nOctetsEntier(wCle) == 4;
  unsigned char aby[8];
  std::memcpy(aby, &nCle, sizeof aby);
  const u32 nHash = b4 ? nHashFixe<4>(aby, wCle) : nHashFixe<8>(aby, wCle);
  const u32 nAlveole = __nAlveole(nHash);
  // An entry's whole hash (its word after the buckets) is read before its
  // key: equal integer keys hash alike, so an entry of another hash holds
  // another key, and the walk of a chain for a new key reads of each entry
  // only its link, without the key's line of the entry.
  const u32* const pnHash = m_pnAlveoles + m_nNbAlveole;
  for (u32 nLien = m_pnAlveoles[nAlveole]; nLien != 0;) {
    const int n = static_cast<int>(nLien - 1);
    STEnteteElement* pst = __pstEntete(n);
    if (pnHash[n] == nHash && pst->clCle.nGetType() == wCle &&
        (b4 ? LitCle<u32>(pst->clCle) == static_cast<u32>(nCle) : LitCle<u64>(pst->clCle) == nCle)) {
      // The given key is the one given last.
      if (!bAffecteEntier(pst->clCleOrigine, wCle, nCle)) {
        *pbDecline = true;
        return nullptr;
      }
      return pbyGetValeur(n);
    }
    nLien = pst->nSuivantChaine;
  }
  if (const u32 nLibre = m_nTeteLibre; nLibre != 0 && static_cast<int>(nLibre - 1) >= m_nNbPret) {
    // The first entry never taken (the free list ends with them all, in
    // index order): built here with both keys, where __nPrendEntree would
    // build it empty and the keys be assigned over it.
    // (No growth came: the bucket of the lookup.)
    return __pbyLieEntree(__nPrendNeuveEntier(wCle, nCle), nHash, nAlveole);
  }
  return __pbyAjouteEntier(wCle, nCle, nHash, pclErreur);
}

// (Out of line: the growth's call and its failure are kept out of the
// frame of the lookup and of the add of an entry never taken.)
unsigned char* CObjetAssociatif::__pbyAjouteEntier(u16 wCle, u64 nCle, u32 nHash, CXError* pclErreur) {
  int n = 0;
  try {
    n = __nPrendEntree();
  } catch (const std::bad_alloc&) {
    if (pclErreur != nullptr) pclErreur->SetUserError(&gstMyModuleInfo0, ERR_VM_MEMOIRE_OPERATION);
    return nullptr;
  }
  // A free entry's keys are fixed-size or empty (a removed entry's keys are
  // what it held: a text key releases its text when assigned over).
  STEnteteElement* pst = __pstEntete(n);
  if (!bAffecteEntier(pst->clCle, wCle, nCle)) {
    CAny clCle;
    bAffecteEntier(clCle, wCle, nCle);
    pst->clCle = clCle;
    __NoteCle(pst->clCle);
  }
  if (!bAffecteEntier(pst->clCleOrigine, wCle, nCle)) {
    pst->clCleOrigine = pst->clCle;
    __NoteCle(pst->clCleOrigine);
  }
  return __pbyLieEntree(n, nHash);
}

void CObjetAssociatif::__SupprimeElement(int n) {
  // A walk whose next entry this is goes on to the one after it, read
  // while the links stand.
  for (CPourToutTableauAssociatif* pcl = m_pclParcours; pcl != nullptr; pcl = pcl->m_pclParcoursSuivant) {
    pcl->SuitRetrait(n);
  }
  STEnteteElement* pst = __pstEntete(n);
  const u32 nLien = static_cast<u32>(n + 1);
  const u32 nAlveole = __nAlveole(m_pnAlveoles[m_nNbAlveole + static_cast<u32>(n)]);
  u32& nTete = m_pnAlveoles[nAlveole];
  if (pst->nPrecedentChaine == nLien) {
    nTete = 0;  // alone in its chain
  } else {
    STEnteteElement* pstPremier = __pstEntete(static_cast<int>(nTete - 1));
    if (nTete == nLien) {
      // The first entry: its successor heads the chain and keeps the last.
      STEnteteElement* pstSuivant = __pstEntete(static_cast<int>(pst->nSuivantChaine - 1));
      pstSuivant->nPrecedentChaine = pst->nPrecedentChaine;
      nTete = pst->nSuivantChaine;
    } else {
      STEnteteElement* pstPrecedent = __pstEntete(static_cast<int>(pst->nPrecedentChaine - 1));
      pstPrecedent->nSuivantChaine = pst->nSuivantChaine;
      if (pst->nSuivantChaine != 0) {
        __pstEntete(static_cast<int>(pst->nSuivantChaine - 1))->nPrecedentChaine = pst->nPrecedentChaine;
      } else {
        pstPremier->nPrecedentChaine = pst->nPrecedentChaine;  // the chain's last is now the predecessor
      }
    }
  }
  // Out of the order.
  if (pst->nPrecedentOrdre != 0) __pstEntete(static_cast<int>(pst->nPrecedentOrdre - 1))->nSuivantOrdre = pst->nSuivantOrdre;
  else m_nPremier = static_cast<int>(pst->nSuivantOrdre) - 1;
  if (pst->nSuivantOrdre != 0) __pstEntete(static_cast<int>(pst->nSuivantOrdre - 1))->nPrecedentOrdre = pst->nPrecedentOrdre;
  else m_nDernier = static_cast<int>(pst->nPrecedentOrdre) - 1;
  // To the front of the free list.
  pst->nPrecedentChaine = kLIBRE;
  pst->nSuivantChaine = m_nTeteLibre;
  m_nTeteLibre = nLien;
  --m_nNbElement;
  if (m_nNbElement == 0) {
    m_nPremier = -1;
    m_nDernier = -1;
  }
}

void CObjetAssociatif::__SupprimeElement(const CAny& clCle, int& nNb, CVM* pclVM) {
  u32 nLien = m_pnAlveoles[__nCalculeCleHash(clCle)];
  while (nLien != 0) {
    const int n = static_cast<int>(nLien - 1);
    STEnteteElement* pst = __pstEntete(n);
    nLien = pst->nSuivantChaine;
    if (!__bCleEgale(pst->clCle, clCle)) continue;
    if (m_nTailleValeur > 0) CMemoireKL::TermMemoire(pbyGetValeur(n), clGetTypeElement(), nullptr, 1, 0, pclVM);
    __SupprimeElement(n);
    ++nNb;
    if (!bDoublons()) return;
  }
}

int CObjetAssociatif::_nChercheElement(const CAny& clCle, int n, int* pnTrouve) const {
  return __nChercheElement(clCle, __nHashCle(clCle), n, pnTrouve);
}

int CObjetAssociatif::__nChercheElement(const CAny& clCle, u32 nHash, int n, int* pnTrouve) const {
  int nTrouve = 0;
  // An integer key (its equal keys have its bytes, so its hash): an entry
  // of another whole hash is passed without reading its key, as the
  // integer keys' direct road passes it.
  const bool bEntier = nOctetsEntier(clCle.nGetType()) != 0;
  const u32* const pnHash = m_pnAlveoles + m_nNbAlveole;
  for (u32 nLien = m_pnAlveoles[__nAlveole(nHash)]; nLien != 0;) {
    const STEnteteElement* pst = __pstEntete(static_cast<int>(nLien - 1));
    if ((!bEntier || pnHash[nLien - 1] == nHash) && __bCleEgale(pst->clCle, clCle)) {
      if (nTrouve == n) return static_cast<int>(nLien - 1);
      ++nTrouve;
    }
    nLien = pst->nSuivantChaine;
  }
  if (pnTrouve != nullptr) *pnTrouve = nTrouve;
  return -1;
}

int CObjetAssociatif::_nCompteElement(const CAny& clCle) const {
  int nTrouve = 0;
  _nChercheElement(clCle, 0x7FFFFFFF, &nTrouve);
  return nTrouve;
}

void CObjetAssociatif::__ReordonneElement(const int* pnIndice) {
  const int n = m_nNbElement;
  if (n <= 0) return;
  for (int i = 0; i < n; ++i) {
    STEnteteElement* pst = __pstEntete(pnIndice[i]);
    pst->nPrecedentOrdre = i > 0 ? static_cast<u32>(pnIndice[i - 1] + 1) : 0;
    pst->nSuivantOrdre = i + 1 < n ? static_cast<u32>(pnIndice[i + 1] + 1) : 0;
  }
  m_nPremier = pnIndice[0];
  m_nDernier = pnIndice[n - 1];
  __RehashElement();
}

void CObjetAssociatif::SupprimeTout(CVM* pclVM) {
  // A walk's element views designate values in the block freed below.
  __OublieParcours();
  unsigned char* pby = m_pbyElements;
  u32* pn = m_pnAlveoles;
  const bool bApart = m_bMotsSepares;
  const int nCapacite = m_nCapacite;
  const int nPret = m_nNbPret;
  const bool bCles = m_bClesAFin;
  m_pbyElements = nullptr;
  m_pnAlveoles = nullptr;
  m_bMotsSepares = false;
  m_bClesAFin = false;
  if (m_nTailleEntree != 0 && !__bInit(static_cast<int>(nGetCapacite()))) {
    m_nCapacite = 0;
    m_nNbPret = 0;
    m_nNbElement = 0;
    m_nPremier = m_nDernier = -1;
    m_nTeteLibre = 0;
  }
  __LibereBlocs(pby, nCapacite, nPret, pn, bApart, pclVM, true, bCles);
}

bool CObjetAssociatif::bCopie(const CObjetAssociatif* pclSource, const wchar_t* pszNom, CVM* pclVM,
                              CXError* pclErreur) {
  if (pclSource == this) return true;
  if (!CAssociatifCommun::s_bIdentique(this, pclSource)) {
    if (pclErreur != nullptr) pclErreur->SetUserError(&gstMyModuleInfo0, ERR_VM_ASSOCIATIF_COPIE);
    return false;
  }
  // (The walks in progress forget their elements there: the entries copied
  // are not theirs.)
  SupprimeTout(pclVM);
  const std::size_t nMots = static_cast<std::size_t>(pclSource->m_nNbAlveole) + static_cast<std::size_t>(pclSource->m_nCapacite);
  unsigned char* pby = nullptr;
  u32* pn = nullptr;
  bool bSepares = false;
  if (!bNouvelleTable(pclSource->m_nCapacite, m_nTailleEntree, pclSource->m_nNbAlveole, pby, pn, bSepares)) {
    if (pclErreur != nullptr) pclErreur->SetUserError(&gstMyModuleInfo0, ERR_VM_MEMOIRE_OPERATION);
    return false;
  }
  __LibereBlocs(m_pbyElements, m_nCapacite, m_nNbPret, m_pnAlveoles, m_bMotsSepares, pclVM, false, m_bClesAFin);
  m_pbyElements = pby;
  m_pnAlveoles = pn;
  m_bMotsSepares = bSepares;
  // (The keys copied below are the source's.)
  m_bClesAFin = pclSource->m_bClesAFin;
  std::memcpy(pn, pclSource->m_pnAlveoles, nMots * sizeof(u32));
  m_nCapacite = pclSource->m_nCapacite;
  m_nNbPret = pclSource->m_nNbPret;
  __FixeAlveoles(pclSource->m_nNbAlveole, pclSource->m_nIndicePremier);
  m_nTeteLibre = pclSource->m_nTeteLibre;
  m_nPremier = pclSource->m_nPremier;
  m_nDernier = pclSource->m_nDernier;
  m_nNbElement = pclSource->m_nNbElement;
  bool bOk = true;
  for (int i = 0; i < m_nNbPret; ++i) {
    STEnteteElement* pst = __pstEntete(i);
    const STEnteteElement* pstSource = pclSource->__pstEntete(i);
    ::new (&pst->clCleOrigine) CAny();
    ::new (&pst->clCle) CAny();
    pst->nSuivantChaine = pstSource->nSuivantChaine;
    pst->nPrecedentChaine = pstSource->nPrecedentChaine;
    pst->nSuivantOrdre = pstSource->nSuivantOrdre;
    pst->nPrecedentOrdre = pstSource->nPrecedentOrdre;
    if (pst->nPrecedentChaine == kLIBRE) continue;
    pst->clCle = pstSource->clCle;
    pst->clCleOrigine = pstSource->clCleOrigine;
    if (!bOk || m_nTailleValeur == 0) continue;
    if (!CMemoireKL::bCopieMemoireVierge(pbyGetValeur(i), pclSource->pbyGetValeur(i), clGetTypeElement(), pszNom,
                                         &clGetAttributs(), 1, pclVM, pclErreur)) {
      // The values not copied are left zero: a zero value ends as nothing.
      bOk = false;
    }
  }
  return bOk;
}

bool CObjetAssociatif::PrepareTableauDeserialisation(int n) {
  // The count comes from the stream: the room taken ahead for it stays
  // within kRESERVE_MAX bytes, and past it the table grows as the
  // elements come.
  constexpr u64 kRESERVE_MAX = u64{64} << 20;
  if (n > 0 && m_nTailleEntree > 0 && static_cast<u64>(n) * m_nTailleEntree > kRESERVE_MAX)
    n = static_cast<int>(kRESERVE_MAX / m_nTailleEntree);
  __OublieParcours();
  unsigned char* pby = m_pbyElements;
  u32* pn = m_pnAlveoles;
  const bool bApart = m_bMotsSepares;
  const int nCapacite = m_nCapacite;
  const int nPret = m_nNbPret;
  u32 nIndice = 0;
  const u32 nAlveoles = nPremierAuMoins(2ull * static_cast<u64>(n < 0 ? 0 : n), nIndice);
  const int nPremier = m_nPremier;
  const int nDernier = m_nDernier;
  const int nNb = m_nNbElement;
  const bool bCles = m_bClesAFin;
  m_pbyElements = nullptr;
  m_pnAlveoles = nullptr;
  m_bMotsSepares = false;
  m_bClesAFin = false;
  const bool b = __bInit(static_cast<int>(nAlveoles / 2));
  m_nPremier = nPremier;
  m_nDernier = nDernier;
  m_nNbElement = nNb;
  __LibereBlocs(pby, nCapacite, nPret, pn, bApart, nullptr, true, bCles);
  return b;
}

int CObjetAssociatif::nConstruitTableauTri(CXTriIndirect& clTri) const {
  int* pn = clTri.pnConstruitTabIndice(m_nNbElement);
  if (pn == nullptr) return 0;
  int i = 0;
  for (int n = m_nPremier; n >= 0 && i < m_nNbElement; n = static_cast<int>(__pstEntete(n)->nSuivantOrdre) - 1) pn[i++] = n;
  return i;
}

// ---- Object model ----------------------------------------------------------------------------

bool CObjetAssociatif::vbEmpileDirect(CSLevel* pclNiveau) {
  AddRef();
  pclNiveau->SetTypeSimple(62, true);
  pclNiveau->Ecrit<u64>(0);
  pclNiveau->SetPointeur(this);
  return true;
}

IObjetBase* CObjetAssociatif::vpiGetIObjetBase(CVM*, CXError*) { return vpiGetObjetBase(); }

IObjetBase* CObjetAssociatif::vpiGetObjetBase() {
  AddRef();
  return &m_clFace;
}

bool CObjetAssociatif::s_bCloneVersVariant(CObjetAssociatif* pcl, CAny& clValeur, bool bPartage, const wchar_t* pszNom,
                                           CVM* pclVM, CXError* pclErreur) {
  clValeur.__SetType(108);
  if (pcl == nullptr) {
    clValeur.pclGetKind()->SetValue(nullptr);
    return true;
  }
  CObjetAssociatif* pclValeur = nullptr;
  if (bPartage && pcl->nGetCompteur() == 1) {
    pcl->AddRef();
    pclValeur = pcl;
  } else {
    pclValeur = s_pclAlloueTableauAssociatif(pcl, pclErreur);
    if (pclValeur == nullptr) return false;
    if (!pclValeur->bCopie(pcl, pszNom, pclVM, pclErreur)) {
      pclValeur->LibereReference(pclVM);
      return false;
    }
  }
  // The value takes its own reference on the face.
  clValeur.pclGetKind()->SetValue(static_cast<IObjetBase*>(&pclValeur->m_clFace));
  clValeur.SetFlags(0);
  pclValeur->LibereReference(pclVM);
  return true;
}

// ---- Variants --------------------------------------------------------------------------------

namespace {
void Erreur(CXError* pclErreur, unsigned int n) {
  if (pclErreur != nullptr) pclErreur->SetUserError(&gstMyModuleInfo0, n);
}
}  // namespace

inline CVariable* CObjetAssociatif::__pclVariable(int n) {
  CVariable* pcl = m_pclVariableGardee;
  if (pcl != nullptr && !bMTEnCours() &&
      pcl->bReprendTemporaire(clGetTypeElement(), &clGetAttributs(), pbyGetValeur(n))) {
    return pcl;
  }
  return __pclVariableNeuve(n);
}

CVariable* CObjetAssociatif::__pclVariableNeuve(int n) {
  const CTypeCommun& clType = clGetTypeElement();
  CVariable* pcl = CVariable::s_pclCreeVarTemp(clType, pbyGetValeur(n), nullptr, &clGetAttributs(), 0);
  // (A kept one that someone still holds stays kept: it may serve again
  // once given back. While threads run, the counts change atomically and
  // another thread may hold any of them: nothing is kept nor replaced.)
  CVariable* pclGardee = m_pclVariableGardee;
  if (clType.pGetExtra() == nullptr && !bMTEnCours() && (pclGardee == nullptr || pclGardee->nGetCompteur() == 1)) {
    if (pclGardee != nullptr) pclGardee->vRelease();
    pcl->vAddRef();
    m_pclVariableGardee = pcl;
  }
  return pcl;
}

// A value of a plain type (a variable of no owner, no property) is filled
// into the slot directly, as a temporary variable over it would push it.
bool CObjetAssociatif::__bEmpileValeur(int n, CSLevel* pclNiveau, CVM* pclVM, CXError* pclErreur) {
  const CTypeCommun& clType = clGetTypeElement();
  if (m_bValeurSimple) return pclNiveau->bFill(pbyGetValeur(n), clType.wGetTypeMasque(), &clType, pclErreur);
  return __bEmpileParVariable(n, pclNiveau, pclVM, pclErreur);
}

bool CObjetAssociatif::__bEmpileParVariable(int n, CSLevel* pclNiveau, CVM* pclVM, CXError* pclErreur) {
  CVariable* pclVar = __pclVariable(n);
  const bool b = pclVar->vbEmpile(pclNiveau, pclVM, pclErreur, 0);
  pclVar->vRelease();
  return b;
}

bool CObjetAssociatif::vbInsereElement(CVariable** ppclVariable, const CAny& clCle, const CAny& clCleOrigine, int,
                                       CVM* pclVM, CXError* pclErreur) {
  return __bAjouteElement(ppclVariable, clCle, clCleOrigine, __nHashCle(clCle), pclVM, pclErreur);
}

bool CObjetAssociatif::__bAjouteElement(CVariable** ppclVariable, const CAny& clCle, const CAny& clCleOrigine,
                                        u32 nHash, CVM* pclVM, CXError* pclErreur) {
  unsigned char* pby = nullptr;
  try {
    pby = __pbyAjouteElement(clCle, clCleOrigine, nHash);
  } catch (const std::bad_alloc&) {
    Erreur(pclErreur, ERR_VM_MEMOIRE_OPERATION);
    return false;
  }
  const int n = m_nDernier;
  // A value of a type without initialisation is the zeros it was given.
  if (m_bInitValeur &&
      !CMemoireKL::bInitMemoireTableau(pby, clGetTypeElement(), nullptr, &clGetAttributs(), 1, 1, 0, pclVM, pclErreur)) {
    __SupprimeElement(n);
    return false;
  }
  if (ppclVariable != nullptr) *ppclVariable = __pclVariable(n);
  return true;
}

bool CObjetAssociatif::vbEmpileElement(CSLevel* pclNiveau, const CAny& clCle, int n, CVM* pclVM, CXError* pclErreur) {
  CVariable* pcl = vpclGetElementIndice(clCle, n, pclErreur);
  if (pcl == nullptr) return false;
  const bool b = pcl->vbEmpile(pclNiveau, pclVM, pclErreur, 0);
  pcl->vRelease();
  return b;
}

CVariable* CObjetAssociatifSansDoublon::vpclGetElement(const CAny& clCle, const CAny& clCleOrigine, CVM* pclVM,
                                                       CXError* pclErreur) {
  const u32 nHash = __nHashCle(clCle);
  const int n = __nChercheElement(clCle, nHash, 0, nullptr);
  if (n >= 0) return __pclVariable(n);
  if (pclVM == nullptr) {
    Erreur(pclErreur, ERR_VM_ASSOCIATIF_CLE_ABSENTE);
    return nullptr;
  }
  CVariable* pcl = nullptr;
  return __bAjouteElement(&pcl, clCle, clCleOrigine, nHash, pclVM, pclErreur) ? pcl : nullptr;
}

CVariable* CObjetAssociatifSansDoublon::vpclGetElementIndice(const CAny& clCle, int n, CXError* pclErreur) {
  if (n > 0) {
    if (pclErreur != nullptr) pclErreur->SetUserError(&gstMyModuleInfo0, ERR_VM_ASSOCIATIF_OCCURRENCE_UNIQUE, 1, n + 1);
    return nullptr;
  }
  const int i = _nChercheElement(clCle, 0, nullptr);
  if (i < 0) {
    Erreur(pclErreur, ERR_VM_ASSOCIATIF_CLE_ABSENTE);
    return nullptr;
  }
  return __pclVariable(i);
}

CVariable* CObjetAssociatifSansDoublon::vpclGetElementAffectation(const CAny& clCle, const CAny& clCleOrigine,
                                                                  CVM* pclVM, CXError* pclErreur) {
  const u32 nHash = __nHashCle(clCle);
  const int n = __nChercheElement(clCle, nHash, 0, nullptr);
  if (n >= 0) {
    __RecopieCle(__pstEntete(n)->clCleOrigine, clCleOrigine);
    __NoteCle(__pstEntete(n)->clCleOrigine);
    return __pclVariable(n);
  }
  CVariable* pcl = nullptr;
  return __bAjouteElement(&pcl, clCle, clCleOrigine, nHash, pclVM, pclErreur) ? pcl : nullptr;
}

unsigned char* CObjetAssociatifSansDoublon::vpbyGetValeurAffectation(const CAny& clCle, const CAny& clCleOrigine,
                                                                     CVM* pclVM, CXError* pclErreur) {
  const u32 nHash = __nHashCle(clCle);
  const int n = __nChercheElement(clCle, nHash, 0, nullptr);
  if (n >= 0) {
    __RecopieCle(__pstEntete(n)->clCleOrigine, clCleOrigine);
    __NoteCle(__pstEntete(n)->clCleOrigine);
    return pbyGetValeur(n);
  }
  return __bAjouteElement(nullptr, clCle, clCleOrigine, nHash, pclVM, pclErreur) ? __pbyValeurDerniere() : nullptr;
}

CVariable* CObjetAssociatifSansDoublon::vpclGetElementAffectationIndice(const CAny& clCle, int n, CVM*,
                                                                        CXError* pclErreur) {
  return vpclGetElementIndice(clCle, n, pclErreur);
}

bool CObjetAssociatifSansDoublon::vbInsereElement(CVariable** ppclVariable, const CAny& clCle,
                                                  const CAny& clCleOrigine, int nMode, CVM* pclVM,
                                                  CXError* pclErreur) {
  const u32 nHash = __nHashCle(clCle);
  if (__nChercheElement(clCle, nHash, 0, nullptr) >= 0) {
    if (nMode == 1) {
      Erreur(pclErreur, ERR_VM_ASSOCIATIF_CLE_EXISTE);
      return false;
    }
    return true;
  }
  return __bAjouteElement(ppclVariable, clCle, clCleOrigine, nHash, pclVM, pclErreur);
}

bool CObjetAssociatifSansDoublon::vbEmpileElement(CSLevel* pclNiveau, const CAny& clCle, CVM* pclVM,
                                                  CXError* pclErreur) {
  const int n = _nChercheElement(clCle, 0, nullptr);
  if (n < 0) {
    const u16 w = clGetTypeElement().nGetTypeBase();
    if (w == 34 || w == 62 || w == 113) {
      Erreur(pclErreur, ERR_VM_ASSOCIATIF_CLE_ABSENTE);
      return false;
    }
    return pclNiveau->bConvertTypeANY(&clGetValeurDefaut(), pclErreur);
  }
  return __bEmpileValeur(n, pclNiveau, pclVM, pclErreur);
}

int CObjetAssociatifSansDoublon::vnGetOccurrence(const CAny& clCle, CVM*) {
  const int n = _nChercheElement(clCle, 0, nullptr);
  if (n < 0) return 0;
  unsigned char* pby = pbyGetValeur(n);
  switch (clGetTypeElement().wGetTypeMasque()) {
    case 62: {
      auto* pcl = static_cast<CObjetAssociatif*>(CMemoireKL::s_pLitPointeur(pby));
      return pcl != nullptr ? pcl->nGetNbElement() : 0;
    }
    case 113:
    case CTypeCommun::kTYPE_TABLEAU_DYN: {
      void* p = CMemoireKL::s_pLitPointeur(pby);
      return p != nullptr && gpclServicesValeur != nullptr
                 ? gpclServicesValeur->vnGetNbElement(clGetTypeElement().wGetTypeMasque(), p)
                 : 0;
    }
    case 34: {
      const auto* pcl = dynamic_cast<const CKLCommunArray*>(clGetTypeElement().pclGetTypeStructure());
      if (pcl == nullptr) return 1;
      int nNb = 1;
      for (int i = 0; i < pcl->nGetNbDim(); ++i) nNb *= pcl->nGetDim(i);
      return nNb;
    }
    default:
      return 1;
  }
}

CVariable* CObjetAssociatifAvecDoublon::vpclGetElement(const CAny&, const CAny&, CVM*, CXError* pclErreur) {
  Erreur(pclErreur, ERR_VM_ASSOCIATIF_SANS_OCCURRENCE);
  return nullptr;
}

CVariable* CObjetAssociatifAvecDoublon::vpclGetElementIndice(const CAny& clCle, int n, CXError* pclErreur) {
  int nTrouve = 0;
  const int i = _nChercheElement(clCle, n, &nTrouve);
  if (i >= 0) return __pclVariable(i);
  if (nTrouve == 0) {
    Erreur(pclErreur, ERR_VM_ASSOCIATIF_CLE_ABSENTE_DOUBLON);
  } else if (pclErreur != nullptr) {
    pclErreur->SetUserError(&gstMyModuleInfo0, ERR_VM_ASSOCIATIF_OCCURRENCE, nTrouve, n + 1);
  }
  return nullptr;
}

CVariable* CObjetAssociatifAvecDoublon::vpclGetElementAffectation(const CAny& clCle, const CAny& clCleOrigine,
                                                                  CVM* pclVM, CXError* pclErreur) {
  CVariable* pcl = nullptr;
  return vbInsereElement(&pcl, clCle, clCleOrigine, 0, pclVM, pclErreur) ? pcl : nullptr;
}

unsigned char* CObjetAssociatifAvecDoublon::vpbyGetValeurAffectation(const CAny& clCle, const CAny& clCleOrigine,
                                                                     CVM* pclVM, CXError* pclErreur) {
  // (Each assignment adds an occurrence, the last of the order.)
  return vbInsereElement(nullptr, clCle, clCleOrigine, 0, pclVM, pclErreur) ? __pbyValeurDerniere() : nullptr;
}

CVariable* CObjetAssociatifAvecDoublon::vpclGetElementAffectationIndice(const CAny& clCle, int n, CVM*,
                                                                        CXError* pclErreur) {
  return vpclGetElementIndice(clCle, n, pclErreur);
}

bool CObjetAssociatifAvecDoublon::vbEmpileElement(CSLevel*, const CAny&, CVM*, CXError* pclErreur) {
  Erreur(pclErreur, ERR_VM_ASSOCIATIF_SANS_OCCURRENCE);
  return false;
}

int CObjetAssociatifAvecDoublon::vnGetOccurrence(const CAny& clCle, CVM*) { return _nCompteElement(clCle); }

}  // namespace vj
