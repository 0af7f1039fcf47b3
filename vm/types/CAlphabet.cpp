/*
 * Routes locale work such as comparison, sort keys and mapping to the alphabet in force on the
 * calling thread. A context joins the process-wide count when it is built, and SetAlphabet then
 * configures the CInfoLocale it inherits from. Each forwarding method of the manager calls
 * __piGetLocale first, so the target is chosen afresh per call and nothing is cached between
 * calls. Contexts live by reference count, while the separate global count only tells the manager
 * whether looking for one is worthwhile.
 */
#include "vm/types/CAlphabet.h"

#include "util/errors/ModuleInfo.h"
#include "util/strings/CodePages.h"
#include "util/strings/InfoLocaleDefaut.h"
#include "vm/startup/CThread.h"
#include "vm/Source/CVM.h"

namespace vj {

// ---------------------------------------------------------------------------
// Alphabets

unsigned int CAlphabet::s_nLangIDComplet(int nCharset, unsigned int nLangID) {
  // Only the low 10 bits decide: 0x040C & 0x3FF is 0x0C, so 0x040C is kept, while 0x0400 gives 0
  // and is replaced whole, its upper bits included.
  return (nLangID & kMASQUE_LANGUE_PRIMAIRE) == 0 ? wGetLanguageID(nCharset) : nLangID;
}

// Handing the previous pair back does not always restore it exactly: the default identifier 0 has
// no primary language, so it would be stored as the one derived from its character set.
void CAlphabet::Modifie(int nCharset, unsigned int nLangID, int& nCharsetAvant, unsigned int& nLangIDAvant) {
  nCharsetAvant = m_nCharset;
  nLangIDAvant = m_nLangID;
  m_nCharset = nCharset;
  m_nLangID = s_nLangIDComplet(nCharset, nLangID);
}

// ---------------------------------------------------------------------------
// Alphabet contexts

std::atomic<int> CContexteAlphabet::ms_nNbContexte{0};

CContexteAlphabet::CContexteAlphabet(eLANGUE eLangue) : m_eLangue(eLangue) {
  ms_nNbContexte.fetch_add(1, std::memory_order_acq_rel);
}

CContexteAlphabet::~CContexteAlphabet() {
  TermInfoLocale();
  ms_nNbContexte.fetch_sub(1, std::memory_order_seq_cst);
}

void CContexteAlphabet::SetAlphabet(const CAlphabet& cl) {
  // The pair is kept as given, without completing the identifier; the two-argument overload does
  // that before it comes here.
  m_clAlphabet = cl;
  // The context's locale objects come from the Unicode library's manager,
  // which the process-wide locale information received.
  const CInfoLocale* pclProcessus = dynamic_cast<const CInfoLocale*>(CInformationDLL::ms_piInfoLocale);
  // The cast gives null when the process-wide object is absent or is not a CInfoLocale, as with
  // CManagerAlphabet; nothing is borrowed then. A manager this context already has is kept, so
  // repeated calls do not replace it.
  if (pclProcessus != nullptr && pclProcessus != this && piGetUnicodeManager() == nullptr) {
    SetUnicodeManager(pclProcessus->piGetUnicodeManager());
  }
  // The selection must precede InitInfoLocale, which builds the tables for the locale selected.
  vSetCurrentLocale(cl.nGetCharset(), cl.nGetLangID());
  InitInfoLocale();
}

void CContexteAlphabet::SetAlphabet(int nCharset, unsigned int nLangID) {
  SetAlphabet(CAlphabet(nCharset, CAlphabet::s_nLangIDComplet(nCharset, nLangID)));
}

// Relaxed order is enough because the caller already holds a reference, so the count cannot reach
// 0 meanwhile.
void CContexteAlphabet::vAddRef() { m_nRef.fetch_add(1, std::memory_order_relaxed); }

void CContexteAlphabet::vRelease() {
  // fetch_sub returns the count before the decrement, so 1 marks the last holder. The
  // acquire-release order makes what other holders wrote before releasing visible to the thread
  // that deletes.
  if (m_nRef.fetch_sub(1, std::memory_order_acq_rel) == 1) delete this;
}

// ---------------------------------------------------------------------------
// The manager

IInfoLocale* CManagerAlphabet::__piGetLocale() {
  // A positive count only says that some machine has a context. A thread without a current
  // machine, or whose machine has none, still falls through to the process-wide choice.
  if (CContexteAlphabet::s_nGetNbContexte() > 0) {
    if (const CThread* pclThread = CThread::s_pclGetThreadCourant()) {
      if (const CVM* pclVM = pclThread->m_pclVMCourante) {
        if (CContexteAlphabet* pcl = pclVM->pclGetContexteNation()) return pcl;
      }
    }
  }
  // The process-wide locale information; the manager itself may stand in that
  // place for the other libraries, and never answers through itself.
  IInfoLocale* pi = CInformationDLL::ms_piInfoLocale;
  // Returning this would make each forwarding method call itself without end. The default instance
  // covers both that case and a null pointer, so the result is never null and callers use it
  // unchecked.
  return pi != nullptr && pi != this ? pi : &CInfoLocaleDefaut::s_Instance();
}

void CManagerAlphabet::vSetCurrentLocale(int nCharset, unsigned int nLCID) {
  // This changes the target's state: one machine's context if there is one, otherwise the locale
  // shared by the process. In a context, the pair given by clGetAlphabet stays as SetAlphabet left
  // it.
  __piGetLocale()->vSetCurrentLocale(nCharset, nLCID);
}
// The version is that of the target, not of the manager, so it can differ between threads.
int CManagerAlphabet::vnGetVersionInfoLocale() { return __piGetLocale()->vnGetVersionInfoLocale(); }
int CManagerAlphabet::vnGetCurrentCharset() { return __piGetLocale()->vnGetCurrentCharset(); }
int CManagerAlphabet::vnGetCurrentCodePage() { return __piGetLocale()->vnGetCurrentCodePage(); }
unsigned int CManagerAlphabet::vnGetCurrentLCID() { return __piGetLocale()->vnGetCurrentLCID(); }
int CManagerAlphabet::vnCompareString(unsigned int nLCID, unsigned int nFlags, const char* p1, long n1,
                                      const char* p2, long n2) {
  return __piGetLocale()->vnCompareString(nLCID, nFlags, p1, n1, p2, n2);
}
int CManagerAlphabet::vnCompareString(unsigned int nLCID, unsigned int nFlags, const wchar_t* p1, long n1,
                                      const wchar_t* p2, long n2) {
  return __piGetLocale()->vnCompareString(nLCID, nFlags, p1, n1, p2, n2);
}
// Without an nLCID the manager adds none; the target applies its own locale.
int CManagerAlphabet::vnCompareString(unsigned int nFlags, const char* p1, long n1, const char* p2, long n2) {
  return __piGetLocale()->vnCompareString(nFlags, p1, n1, p2, n2);
}
int CManagerAlphabet::vnCompareString(unsigned int nFlags, const wchar_t* p1, long n1, const wchar_t* p2, long n2) {
  return __piGetLocale()->vnCompareString(nFlags, p1, n1, p2, n2);
}
void CManagerAlphabet::vCalcSortKey(unsigned int nLCID, char* pDest, unsigned long nSize, const char* pSrc,
                                    long nSrc) {
  __piGetLocale()->vCalcSortKey(nLCID, pDest, nSize, pSrc, nSrc);
}
void CManagerAlphabet::vCalcSortKey(char* pDest, unsigned long nSize, const char* pSrc, long nSrc) {
  __piGetLocale()->vCalcSortKey(pDest, nSize, pSrc, nSrc);
}
int CManagerAlphabet::vnMapString(unsigned int nLCID, unsigned int nFlags, char* pDest, unsigned long nSize,
                                  const char* pSrc, long nSrc) {
  return __piGetLocale()->vnMapString(nLCID, nFlags, pDest, nSize, pSrc, nSrc);
}
int CManagerAlphabet::vnMapString(unsigned int nLCID, unsigned int nFlags, wchar_t* pDest, unsigned long nSize,
                                  const wchar_t* pSrc, long nSrc) {
  return __piGetLocale()->vnMapString(nLCID, nFlags, pDest, nSize, pSrc, nSrc);
}
int CManagerAlphabet::vnMapString(unsigned int nFlags, char* pDest, unsigned long nSize, const char* pSrc, long nSrc) {
  return __piGetLocale()->vnMapString(nFlags, pDest, nSize, pSrc, nSrc);
}
int CManagerAlphabet::vnMapString(unsigned int nFlags, wchar_t* pDest, unsigned long nSize, const wchar_t* pSrc,
                                  long nSrc) {
  return __piGetLocale()->vnMapString(nFlags, pDest, nSize, pSrc, nSrc);
}
unsigned int CManagerAlphabet::vnGetSafeCurrentLCID() { return __piGetLocale()->vnGetSafeCurrentLCID(); }
IInfoLocale::eResultatISO CManagerAlphabet::veGetLangueFromISO(const wchar_t* pszISO, eLANGUE (&tabLangue)[16], int& nCount) {
  return __piGetLocale()->veGetLangueFromISO(pszISO, tabLangue, nCount);
}
const wchar_t* CManagerAlphabet::vpszGetLocaleSysteme(eLANGUE eLangue) {
  return __piGetLocale()->vpszGetLocaleSysteme(eLangue);
}

}  // namespace vj
