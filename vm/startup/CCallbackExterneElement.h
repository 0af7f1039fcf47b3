// The host's callbacks of the embedding interface.
//
// CCallbackAW: one function of the host in its two forms (wide text, or
// 8-bit text converted to Windows-1252) with the host's user data: three
// words. The 8-bit form is called when it is set, else the wide one.
//
// CCallbackExterneElement: a named callback of the host, reference
// counted. The root element (the main machine's) holds the callback that
// language code reaches by name when no child of that name exists; children
// are added under a parent by name (pclAjouteCallbackElement) and owned by
// it. An element may belong to one external-caller context (none: every
// context).
//
// STCallbackPilotage: the record the machine builds for each call of the
// pilot callback (the host may change nParametre: it becomes the answer).
// The 32-bit record had 44 bytes; here each pointer takes 8 bytes and
// nTaille holds the record's size, 60.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace vj {

class CContexteExterne;
class CVM;
class IObjetAPCode;

struct CCallbackAW {
  // The callbacks language code makes: the name (of the callback, or of the
  // menu option) and the user data.
  using PFNW = void (*)(const wchar_t* pszNom, void* pUtilisateur);
  using PFNA = void (*)(const char* pszNom, void* pUtilisateur);

  void* pfnW = nullptr;          // the wide-text function
  void* pfnA = nullptr;          // the 8-bit-text function
  void* pUtilisateur = nullptr;  // handed back to the function

  bool bInstalle() const { return pfnW != nullptr || pfnA != nullptr; }
  static CCallbackAW s_W(void* pfn, void* pUtilisateur) { return CCallbackAW{pfn, nullptr, pUtilisateur}; }
  static CCallbackAW s_A(void* pfn, void* pUtilisateur) { return CCallbackAW{nullptr, pfn, pUtilisateur}; }
};

#pragma pack(push, 1)
struct STCallbackPilotage {
  static constexpr std::size_t kTAILLE = 60;
  using PFN = void (*)(STCallbackPilotage* pst);

  std::uint32_t nTaille;         // kTAILLE
  std::int32_t nEvenement;       // 1 end of a window's initialisation, 2 a main window attached
  const void* pszNom;            // the code object's name: wide, or 8-bit for the 8-bit form
  CVM* pclVM;
  IObjetAPCode* piObjet;
  void* pUtilisateur;            // the callback's user data
  std::uint32_t nParametre;      // in: the value to pass; out: the answer
  std::uint32_t anReserve[4];    // zero
};
#pragma pack(pop)
static_assert(sizeof(STCallbackPilotage) == STCallbackPilotage::kTAILLE);
static_assert(offsetof(STCallbackPilotage, nParametre) == 40);

class CCallbackExterneElement {
 public:
  CCallbackExterneElement(const CCallbackAW& clCallback, CContexteExterne* pclContexte, const wchar_t* pszNom)
      : m_clCallback(clCallback), m_pclContexte(pclContexte), m_strNom(pszNom != nullptr ? pszNom : L"") {}
  CCallbackExterneElement(const CCallbackExterneElement&) = delete;
  CCallbackExterneElement& operator=(const CCallbackExterneElement&) = delete;

  void AddRef() { m_nRef.fetch_add(1, std::memory_order_relaxed); }
  void Release() {
    if (m_nRef.fetch_sub(1, std::memory_order_acq_rel) == 1) delete this;
  }

  // Adds a child named pszNom holding the callback (a child of that name
  // already there is replaced); the child is owned by this element and
  // returned without a reference for the caller.
  CCallbackExterneElement* pclAjouteCallbackElement(const wchar_t* pszNom, const CCallbackAW& clCallback,
                                                    CContexteExterne* pclContexte);
  // The child of that name (case-sensitive), else null.
  CCallbackExterneElement* pclChercheElement(const wchar_t* pszNom) const;

  const CCallbackAW& clGetCallback() const { return m_clCallback; }
  CContexteExterne* pclGetContexte() const { return m_pclContexte; }
  const std::wstring& strGetNom() const { return m_strNom; }
  int nGetNbFils() const { return static_cast<int>(m_tabFils.size()); }

 private:
  ~CCallbackExterneElement();

  std::atomic<int> m_nRef{1};
  CCallbackAW m_clCallback;
  CContexteExterne* m_pclContexte;   // none: every context
  std::wstring m_strNom;
  std::vector<CCallbackExterneElement*> m_tabFils;  // one reference each
};

}  // namespace vj
