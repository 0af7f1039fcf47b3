// A recorder of the writes' side of a transaction, for the tests of the
// record writers that check what they tell it (the transaction itself runs
// on the transaction component): it records every call in order, refuses a registration or a
// validation on demand (with a reason of its own), says which files take
// part, and appends each before-image it is given to a file (a u32 size,
// then the bytes), so that a test or a crashed child's parent can read them:
// for each record, its image, its null flags, then each memo item's value
// in memo order, a binary memo's packed header after its value.
#pragma once

#include <cstdio>
#include <set>
#include <string>
#include <vector>

#include "db/context/CContext.h"
#include "db/module/CXErrorModule7.h"
#include "db/module/ErreursQB.h"
#include "include/IQBTransaction.h"

namespace vj::test {

class CFakeTransaction final : public IQBTransaction {
 public:
  struct COperation {
    int eOperation;
    std::wstring sFichier;
    long long llRecord;
    unsigned long long nOptions;
    int eEtat;  // 0 registered, 1 validated, 2 cancelled
  };
  static constexpr unsigned int kERREUR_REFUS = 70701;

  // Every file takes part unless SetParticipants names some.
  CFakeTransaction() : m_clRaison(kERREUR_REFUS) {}
  void SetParticipants(std::set<std::wstring> tab) { m_tabParticipants = std::move(tab); }
  void SetFichierImages(const std::string& s) { m_sImages = s; }

  bool vbRegisterOperation(int eOperation, const wchar_t* pszFichier, long long llRecord,
                           unsigned long long nOptions) override {
    m_tabAppels.push_back("register " + std::to_string(eOperation) + " " + std::to_string(llRecord));
    if (m_bRefuseEnregistrement) return false;
    m_tabOperations.push_back({eOperation, pszFichier, llRecord, nOptions, 0});
    return true;
  }
  bool vbValidateOperation() override {
    m_tabAppels.push_back("validate");
    if (m_bRefuseValidation) return false;
    if (!m_tabOperations.empty()) m_tabOperations.back().eEtat = 1;
    return true;
  }
  void vCancelOperation() override {
    m_tabAppels.push_back("cancel");
    if (!m_tabOperations.empty()) m_tabOperations.back().eEtat = 2;
  }
  void vSetRecordBeforeImage(const unsigned char* pby, unsigned int n, const unsigned char* pbyNull,
                             unsigned int nNull) override {
    m_tabAppels.push_back("image " + std::to_string(n));
    m_tabImages.emplace_back(pby, pby + n);
    Ecrit(pby, n);
    Ecrit(pbyNull, nNull);
  }
  void vSetMemoBeforeImage(unsigned int nMemo, const void* p, unsigned int n) override {
    m_tabAppels.push_back("memo " + std::to_string(nMemo));
    const auto* pby = static_cast<const unsigned char*>(p);
    m_tabMemos.push_back({nMemo, std::vector<unsigned char>(pby, pby + (pby != nullptr ? n : 0))});
    Ecrit(pby, pby != nullptr ? n : 0);
  }
  const CXError* vpclGetError() override { return &m_clRaison; }
  bool vbParticipates(const wchar_t* pszFichier) override {
    return m_tabParticipants.empty() || m_tabParticipants.count(pszFichier) != 0;
  }
  // The transaction itself is the component's: this recorder runs none.
  bool vbSetStation(const wchar_t*) override { return true; }
  bool vbStart(IQBContextExtended*, const wchar_t*, const wchar_t*, int) override { return false; }
  bool vbCommit(int) override { return false; }
  bool vbRollback(int) override { return false; }
  bool vbRollbackInterrupted(IQBContextExtended*, const wchar_t*) override { return false; }
  int vnQueryInterrupted(IQBContextExtended*, const wchar_t*, wchar_t* psz, int n) override {
    if (psz != nullptr && n > 0) *psz = 0;
    return -1;
  }
  void vRelease() override {}
  void vSetBinaryMemoHeaderBeforeImage(unsigned int nMemo, const unsigned char* pby, unsigned int n) override {
    m_tabAppels.push_back("memo header " + std::to_string(nMemo));
    m_tabEntetes.push_back({nMemo, std::vector<unsigned char>(pby, pby + (pby != nullptr ? n : 0))});
    Ecrit(pby, pby != nullptr ? n : 0);
  }

  // A memo's before-image: its index and its bytes.
  struct CMemoImage {
    unsigned int nMemo;
    std::vector<unsigned char> tab;
  };
  std::vector<std::string> m_tabAppels;
  std::vector<CMemoImage> m_tabMemos;
  std::vector<CMemoImage> m_tabEntetes;
  std::vector<COperation> m_tabOperations;
  std::vector<std::vector<unsigned char>> m_tabImages;
  bool m_bRefuseEnregistrement = false;
  bool m_bRefuseValidation = false;

 private:
  void Ecrit(const unsigned char* pby, unsigned int n) {
    if (m_sImages.empty()) return;
    std::FILE* pf = std::fopen(m_sImages.c_str(), "ab");
    if (pf == nullptr) return;
    std::fwrite(&n, sizeof n, 1, pf);
    if (n != 0) std::fwrite(pby, 1, n, pf);
    std::fclose(pf);
  }

  _CXErrorModule7 m_clRaison;
  std::set<std::wstring> m_tabParticipants;
  std::string m_sImages;
};

}  // namespace vj::test
