// A fresh folder of a test's own under /tmp, removed with all it holds when
// its holder goes, so that tests run side by side never meet each other's
// files; and the check of an error's message numbers that file tests make.
#pragma once

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "util/errors/CXError.h"
#include "util/platform/WinUtf8.h"

namespace vj::test {

class CDossierTemporaire {
 public:
  CDossierTemporaire() {
    char sz[] = "/tmp/vj_test_XXXXXX";
    if (::mkdtemp(sz) == nullptr) return;
    m_sDossier = sz;
    m_wDossier = plateforme::swUTF8VersWide(sz);
  }
  ~CDossierTemporaire() {
    if (m_sDossier.empty()) return;
    std::error_code ec;
    std::filesystem::remove_all(m_sDossier, ec);
  }
  CDossierTemporaire(const CDossierTemporaire&) = delete;
  CDossierTemporaire& operator=(const CDossierTemporaire&) = delete;

  // False when the folder could not be made (tests assert it first).
  bool bCree() const { return !m_sDossier.empty(); }
  const std::string& sChemin() const { return m_sDossier; }
  const std::wstring& wChemin() const { return m_wDossier; }
  // A name inside the folder, 8-bit and wide.
  std::string A(const std::string& sNom) const { return m_sDossier + "/" + sNom; }
  std::wstring W(const std::wstring& sNom) const { return m_wDossier + L"/" + sNom; }

 private:
  std::string m_sDossier;
  std::wstring m_wDossier;
};

// Whether the error carries message number n.
inline bool bAMessage(const CXError& cl, unsigned n) {
  for (unsigned i = 0; i < cl.nNumErrorId(); ++i) {
    if (cl.nGetErrorId(i) == n) return true;
  }
  return false;
}

}  // namespace vj::test
