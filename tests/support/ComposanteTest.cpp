/*
 * Loads two copies of a test library with dlopen and hands each one a callback that appends its
 * calls to a single process-wide list of text lines. Settings go the other way, through exported
 * functions looked up by name at each use; a library or function that is absent turns the request
 * into a no-op. The callback must be removed before a handle is closed.
 */
#include "tests/support/ComposanteTest.h"

#include <dlfcn.h>

#include <mutex>

namespace vj::test {

namespace {

std::mutex gclMutex;
std::vector<std::string> gtabJournal;

// The line is composed before the lock is taken. A zero first number is still written when the
// second is not: (0, 3) gives "A x 0 3", (5, 0) gives "A x 5".
void Journal(char cLettre, const char* pszQuoi, std::intptr_t n1, std::intptr_t n2) {
  std::string s(1, cLettre);
  s += ' ';
  s += pszQuoi;
  if (n1 != 0 || n2 != 0) s += ' ' + std::to_string(n1);
  if (n2 != 0) s += ' ' + std::to_string(n2);
  std::lock_guard<std::mutex> cl(gclMutex);
  gtabJournal.push_back(std::move(s));
}

// Narrows character by character, so only ASCII text comes through unchanged.
std::string sUTF8(const std::wstring& s) { return std::string(s.begin(), s.end()); }

template <typename PFN>
PFN Entree(void* h, const char* psz) {
  return h != nullptr ? reinterpret_cast<PFN>(dlsym(h, psz)) : nullptr;
}

void* hOuvre(const wchar_t* pszFichier) {
  void* h = dlopen(sUTF8(CComposanteTest::sRepertoire() + L"/" + pszFichier).c_str(), RTLD_NOW);
  if (auto pfn = Entree<void (*)(void (*)(char, const char*, std::intptr_t, std::intptr_t))>(h, "TEST_FixeJournal")) {
    pfn(&Journal);
  }
  if (auto pfn = Entree<void (*)()>(h, "TEST_Reinitialise")) pfn();
  return h;
}

}  // namespace

std::wstring CComposanteTest::sRepertoire() {
  const std::string s(VJ_TEST_BIBLIOTHEQUES);
  return std::wstring(s.begin(), s.end());
}

// Vide comes after both openings, so lines logged while they load or reset are dropped.
CComposanteTest::CComposanteTest() : m_hA(hOuvre(kFICHIER_A)), m_hB(hOuvre(kFICHIER_B)) { Vide(); }

CComposanteTest::~CComposanteTest() {
  // dlclose may leave a copy loaded if another handle holds it, so its pointers into the test are
  // cleared first.
  for (void* h : {m_hA, m_hB}) {
    if (h == nullptr) continue;
    if (auto pfn = Entree<void (*)(void (*)(char, const char*, std::intptr_t, std::intptr_t))>(h, "TEST_FixeJournal")) {
      pfn(nullptr);
    }
    if (auto pfn = Entree<void (*)(std::intptr_t (*)(int, void*))>(h, "TEST_FixeExecutionVM")) pfn(nullptr);
    if (auto pfn = Entree<void (*)(void*, void (*)(void*, int, int))>(h, "TEST_FixeErreur")) pfn(nullptr, nullptr);
    dlclose(h);
  }
}

void CComposanteTest::Regle(char cLettre, test_composante::eReglage eCle, std::intptr_t nValeur) {
  // Any letter other than 'A' selects the second copy.
  if (auto pfn = Entree<void (*)(int, std::intptr_t)>(cLettre == 'A' ? m_hA : m_hB, "TEST_Regle")) pfn(eCle, nValeur);
}

void CComposanteTest::FixeErreur(char cLettre, void* pErreur, void (*pfnErreur)(void*, int, int)) {
  if (auto pfn = Entree<void (*)(void*, void (*)(void*, int, int))>(cLettre == 'A' ? m_hA : m_hB, "TEST_FixeErreur")) {
    pfn(pErreur, pfnErreur);
  }
}

std::string CComposanteTest::sDernierTexte(char cLettre) const {
  auto pfn = Entree<const char* (*)()>(cLettre == 'A' ? m_hA : m_hB, "TEST_DernierTexte");
  return pfn != nullptr ? std::string(pfn()) : std::string();
}

void CComposanteTest::FixeExecutionVM(char cLettre, std::intptr_t (*pfnVM)(int, void*)) {
  if (auto pfn = Entree<void (*)(std::intptr_t (*)(int, void*))>(cLettre == 'A' ? m_hA : m_hB,
                                                                  "TEST_FixeExecutionVM")) {
    pfn(pfnVM);
  }
}

const std::vector<std::string>& CComposanteTest::tabJournal() const { return gtabJournal; }

std::vector<std::string> CComposanteTest::tabFiltre(const std::vector<std::string>& tabQuoi) const {
  std::vector<std::string> tab;
  std::lock_guard<std::mutex> cl(gclMutex);
  for (const std::string& s : gtabJournal) {
    // The word starts after the letter and its space: "A 3985 32 3" yields "3985".
    const std::size_t nDebut = 2;
    const std::size_t nFin = s.find(' ', nDebut);
    const std::string sQuoi = s.substr(nDebut, nFin == std::string::npos ? std::string::npos : nFin - nDebut);
    for (const std::string& q : tabQuoi) {
      if (q == sQuoi) {
        tab.push_back(s);
        // A word listed twice still adds the line once.
        break;
      }
    }
  }
  return tab;
}

void CComposanteTest::Vide() {
  std::lock_guard<std::mutex> cl(gclMutex);
  gtabJournal.clear();
}

}  // namespace vj::test
