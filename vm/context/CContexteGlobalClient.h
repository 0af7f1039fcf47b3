// CContexteGlobalClient: the global client context of an execution context,
// as far as the machine uses it so far: the current language and alphabet,
// the two words of analysis settings from which every run builds its
// call-analysis flags, and the change of language. Its logs come with the
// execution logs.
//
// Read and written by the machines of its context.
#pragma once

#include "include/eLANGUE.h"
#include "util/platform/VJTypes.h"

namespace vj {

class CContexteGlobalClient {
 public:
  CContexteGlobalClient() = default;
  CContexteGlobalClient(const CContexteGlobalClient&) = delete;
  CContexteGlobalClient& operator=(const CContexteGlobalClient&) = delete;
  virtual ~CContexteGlobalClient();

  eLANGUE eGetLangueCourante() const { return m_eLangueCourante; }
  int nGetAlphabet() const { return m_nAlphabet; }
  void SetAlphabet(int nAlphabet) { m_nAlphabet = nAlphabet; }
  // The analysis settings: the two words whose OR gives a run's flags.
  u32 nGetAnalyse(int i) const { return m_tabAnalyse[i]; }
  void SetAnalyse(u32 n0, u32 n1) {
    m_tabAnalyse[0] = n0;
    m_tabAnalyse[1] = n1;
  }

  // Changes the current language; its answer (true: changed).
  virtual bool vbChangeLangue(eLANGUE eLangue);

 private:
  eLANGUE m_eLangueCourante = LANGUE_AUCUNE;
  int m_nAlphabet = 0;
  u32 m_tabAnalyse[2] = {0, 0};
};

}  // namespace vj
