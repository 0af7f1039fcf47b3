// Alphabets and the per-thread locale manager.
//
// An alphabet (CAlphabet) is the pair {Windows character set, Windows
// language identifier} that an application selects for its texts. Each
// machine (CVM) may own an alphabet context (CContexteAlphabet): locale
// information configured for that alphabet and a language. The main machine
// holds one CManagerAlphabet, a locale information that owns nothing: every
// call goes, its arguments unchanged, to the alphabet context of the machine
// that runs on the calling thread, or to the process-wide locale information
// when there is none. While no alphabet context exists anywhere in the
// process (their count, read atomically) a call costs one atomic read.
#pragma once

#include <atomic>

#include "include/IContexteAlphabet.h"
#include "include/IInfoLocale.h"
#include "include/eLANGUE.h"
#include "util/platform/VJTypes.h"
#include "vm/types/CInfoLocale.h"

namespace vj {

class CAlphabet {
 public:
  static constexpr int kCHARSET_SANS = 127;
  static constexpr unsigned int kMASQUE_LANGUE_PRIMAIRE = 0x3FF;

  CAlphabet() = default;
  CAlphabet(int nCharset, unsigned int nLangID) : m_nCharset(nCharset), m_nLangID(nLangID) {}

  // Gives the previous pair and stores the new one; an identifier without
  // primary language (low 10 bits 0) becomes the one the character set
  // implies (wGetLanguageID).
  void Modifie(int nCharset, unsigned int nLangID, int& nCharsetAvant, unsigned int& nLangIDAvant);
  // The identifier stored for a pair, by the rule of Modifie.
  static unsigned int s_nLangIDComplet(int nCharset, unsigned int nLangID);

  int nGetCharset() const { return m_nCharset; }
  unsigned int nGetLangID() const { return m_nLangID; }

 private:
  i32 m_nCharset = kCHARSET_SANS;
  u32 m_nLangID = 0;
};

// The locale information of one machine's alphabet. Count 1 at creation;
// the release that reaches 0 deletes it. ms_nNbContexte counts the contexts
// alive in the process.
class CContexteAlphabet : public CInfoLocale, public IContexteAlphabet {
 public:
  static constexpr int kVERSION = 1;

  explicit CContexteAlphabet(eLANGUE eLangue);

  // Stores the alphabet, selects it (vSetCurrentLocale) and rebuilds the
  // locale tables, with the Unicode manager of the process-wide locale
  // information when it has one.
  void SetAlphabet(const CAlphabet& cl);
  // The same, a missing primary language derived as CAlphabet::Modifie does.
  void SetAlphabet(int nCharset, unsigned int nLangID);

  int vnGetVersionIContexteAlphabet() override { return kVERSION; }
  void vAddRef() override;
  void vRelease() override;

  eLANGUE eGetLangue() const { return m_eLangue; }
  const CAlphabet& clGetAlphabet() const { return m_clAlphabet; }

  static int s_nGetNbContexte() noexcept { return ms_nNbContexte.load(std::memory_order_acquire); }

 protected:
  ~CContexteAlphabet() override;

 private:
  static std::atomic<int> ms_nNbContexte;

  std::atomic<i32> m_nRef{1};
  eLANGUE m_eLangue;
  CAlphabet m_clAlphabet;
};

class CManagerAlphabet final : public IInfoLocale {
 public:
  // The locale information calls go to: the calling thread's machine's
  // alphabet context, or the process-wide one.
  IInfoLocale* __piGetLocale();

  void vSetCurrentLocale(int nCharset, unsigned int nLCID) override;
  int vnGetVersionInfoLocale() override;
  int vnGetCurrentCharset() override;
  int vnGetCurrentCodePage() override;
  unsigned int vnGetCurrentLCID() override;
  int vnCompareString(unsigned int nLCID, unsigned int nFlags, const char* p1, long n1, const char* p2,
                      long n2) override;
  int vnCompareString(unsigned int nLCID, unsigned int nFlags, const wchar_t* p1, long n1, const wchar_t* p2,
                      long n2) override;
  int vnCompareString(unsigned int nFlags, const char* p1, long n1, const char* p2, long n2) override;
  int vnCompareString(unsigned int nFlags, const wchar_t* p1, long n1, const wchar_t* p2, long n2) override;
  void vCalcSortKey(unsigned int nLCID, char* pDest, unsigned long nSize, const char* pSrc, long nSrc) override;
  void vCalcSortKey(char* pDest, unsigned long nSize, const char* pSrc, long nSrc) override;
  int vnMapString(unsigned int nLCID, unsigned int nFlags, char* pDest, unsigned long nSize, const char* pSrc,
                  long nSrc) override;
  int vnMapString(unsigned int nLCID, unsigned int nFlags, wchar_t* pDest, unsigned long nSize,
                  const wchar_t* pSrc, long nSrc) override;
  int vnMapString(unsigned int nFlags, char* pDest, unsigned long nSize, const char* pSrc, long nSrc) override;
  int vnMapString(unsigned int nFlags, wchar_t* pDest, unsigned long nSize, const wchar_t* pSrc,
                  long nSrc) override;
  unsigned int vnGetSafeCurrentLCID() override;
  eResultatISO veGetLangueFromISO(const wchar_t* pszISO, eLANGUE (&tabLangue)[16], int& nCount) override;
  const wchar_t* vpszGetLocaleSysteme(eLANGUE eLangue) override;
};

}  // namespace vj
