// CContexteAlphabet: the nation context that a machine may run in: a
// language and its alphabet, given to components as IContexteAlphabet.
// Made with one reference; the count changes atomically (machines of
// several threads share a parent's context) and the context goes with its
// last reference.
#pragma once

#include <atomic>

#include "include/IContexteAlphabet.h"

namespace vj {

class CAlphabet;

class CContexteAlphabet final : public IContexteAlphabet {
 public:
  explicit CContexteAlphabet(eLANGUE eLangue) : m_eLangue(eLangue) {}
  CContexteAlphabet(const CContexteAlphabet&) = delete;
  CContexteAlphabet& operator=(const CContexteAlphabet&) = delete;

  void AddRef() override { m_nRef.fetch_add(1, std::memory_order_relaxed); }
  void Release() override {
    if (m_nRef.fetch_sub(1, std::memory_order_acq_rel) == 1) delete this;
  }
  eLANGUE eGetLangue() const override { return m_eLangue; }
  int nGetAlphabet() const override { return m_nAlphabet; }

  // The alphabet by its character set, or the alphabet object given by
  // the caller (not owned; it outlives the context).
  void SetAlphabet(int nAlphabet) { m_nAlphabet = nAlphabet; }
  void SetAlphabet(const CAlphabet* pclAlphabet) { m_pclAlphabet = pclAlphabet; }
  const CAlphabet* pclGetAlphabet() const { return m_pclAlphabet; }

 private:
  ~CContexteAlphabet() = default;

  std::atomic<int> m_nRef{1};
  eLANGUE m_eLangue;
  int m_nAlphabet = 0;
  const CAlphabet* m_pclAlphabet = nullptr;
};

}  // namespace vj
