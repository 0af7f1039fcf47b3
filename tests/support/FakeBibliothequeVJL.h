// A machine whose element search serves named elements of one library set
// from memory: each element answers with its bytes, as the machine's
// elements of a library file do. Names are compared whole; an element is
// found only with its kind. Searches are recorded.
#pragma once

#include <atomic>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "include/IXVJLElement.h"
#include "include/STGetExecParam.h"
#include "tests/support/CVMSansEffet.h"
#include "util/errors/CXError.h"

namespace vj::test {

class CFakeElementVJL final : public IXVJLElement {
 public:
  CFakeElementVJL(std::wstring sNom, std::vector<u8> tab) : m_sNom(std::move(sNom)), m_tab(std::move(tab)) {}
  u32 Release() override {
    const u32 n = --m_nRef;
    if (n == 0) delete this;
    return n;
  }
  u32 AddRef() override { return ++m_nRef; }
  u32 dwGetVersion() override { return 1; }
  void RemplitContenu(CSimpleBuffer* /*pclContenu*/) override {}
  bool bOpen(CXError* /*e*/, const wchar_t* /*n*/, IXStream::eACCESS /*a*/, IXStream::eSHARE /*s*/,
             IXStream::eCREATE /*c*/, IXStream::eFLAG /*f*/, signed char* pbCree) override {
    if (pbCree != nullptr) *pbCree = 0;
    m_bOuvert = true;
    m_o = 0;
    return true;
  }
  void Close() override { m_bOuvert = false; }
  bool bReopen(CXError* e, IXStream::eACCESS a, IXStream::eSHARE s, IXStream::eCREATE c, IXStream::eFLAG f,
               signed char* pbCree) override {
    return bOpen(e, nullptr, a, s, c, f, pbCree);
  }
  bool bRead(CXError* /*e*/, i64 nOffset, void* pBuffer, u32 n, u32* pnLu) override {
    const i64 nTaille = static_cast<i64>(m_tab.size());
    const i64 nReste = nOffset < nTaille ? nTaille - nOffset : 0;
    const u32 nLu = nReste < n ? static_cast<u32>(nReste) : n;
    if (nLu < n && pnLu == nullptr) return false;
    if (nLu > 0) std::memcpy(pBuffer, m_tab.data() + nOffset, nLu);
    if (pnLu != nullptr) *pnLu = nLu;
    m_o = nOffset + nLu;
    return true;
  }
  bool bRead(CXError* e, void* pBuffer, u32 n, u32* pnLu) override { return bRead(e, m_o, pBuffer, n, pnLu); }
  bool bSeek(CXError* /*e*/, i64 nOffset, IXStream::eSEEK /*o*/) override {
    m_o = nOffset;
    return true;
  }
  i64 oGetSize(CXError* /*e*/) override { return static_cast<i64>(m_tab.size()); }
  i64 oGetSizeFast(CXError* /*e*/) override { return static_cast<i64>(m_tab.size()); }
  bool bReadLine(CXError* /*e*/, wchar_t* /*p*/, std::size_t /*n*/, signed char* /*c*/, u32 /*f*/) override {
    return false;
  }
  const wchar_t* pszGetName() override { return m_sNom.c_str(); }
  i64 oGetOffset() override { return m_o; }
  bool bIsOpen() override { return m_bOuvert; }
  void vFermeVJL() override {}
  const wchar_t* vpszGetNomPhysique() override { return m_sNom.c_str(); }

 private:
  ~CFakeElementVJL() = default;
  std::wstring m_sNom;
  std::vector<u8> m_tab;
  std::atomic<u32> m_nRef{1};
  bool m_bOuvert = false;
  i64 m_o = 0;
};

class CVMBibliothequeVJL : public CVMSansEffet {
 public:
  // The id of the library set that holds the elements.
  static constexpr std::uintptr_t kID = 0x40;

  void Ajoute(const std::wstring& sNom, u32 nGenre, std::vector<u8> tab = {}) {
    m_tabElements.push_back({sNom, nGenre, std::move(tab)});
  }
  int eGetElement(STGetElementVJL* pst, CXError* pclErreur) override {
    m_tabDemandes.emplace_back(pst->pszNomPhysique != nullptr ? pst->pszNomPhysique : L"", pst->nGenre);
    for (const auto& st : m_tabElements) {
      if (st.nGenre != pst->nGenre || st.sNom != (pst->pszNomPhysique != nullptr ? pst->pszNomPhysique : L""))
        continue;
      if (pst->ppclEnsemble != nullptr) *pst->ppclEnsemble = reinterpret_cast<CEnsembleBase*>(kID);
      if (pst->ppiElement != nullptr) *pst->ppiElement = new CFakeElementVJL(st.sNom, st.tab);
      return 0;
    }
    if (pclErreur != nullptr) pclErreur->SetUserErrorCode(1025);
    return 1;
  }

  struct STElement {
    std::wstring sNom;
    u32 nGenre;
    std::vector<u8> tab;
  };
  std::vector<STElement> m_tabElements;
  std::vector<std::pair<std::wstring, u32>> m_tabDemandes;
};

}  // namespace vj::test
