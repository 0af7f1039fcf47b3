// CNetFile: the station's host name and address, and whether two file names
// may designate the same file across network paths.
//
// The name is read on first use (or while still empty) and kept; the
// address is the first IPv4 address the name resolves to, in dotted decimal
// form, or "0.0.0.0" when it does not resolve. Both readings are guarded:
// threads share the engine manager's object (QBGetNetFile).
#pragma once

#include <mutex>
#include <string>

namespace vj {

class CNetFile {
 public:
  static constexpr unsigned int kMESSAGE_NOM_STATION = 28569;

  // The station's name; throws an error of level 3 with user message 28569
  // when it cannot be read.
  const wchar_t* xpszGetHostName();
  const wchar_t* xpszGetHostIP();
  // Both empty: true; exactly one empty: false; otherwise the comparison of
  // the two names as paths, network paths included. The first argument is
  // not used.
  static bool xbSameFileNameUNC(const wchar_t* pszIgnore, const wchar_t* pszA, const wchar_t* pszB);
  // The first IPv4 address of the host name (8-bit), "0.0.0.0" when it does
  // not resolve.
  static std::wstring s_sAdresseDe(const char* pszNom);

 private:
  std::recursive_mutex m_mutex;
  std::wstring m_sNom;
  std::string m_sNomSysteme;  // the name as the system gave it
  std::wstring m_sAdresse;
};

// The running engine manager's station object, or the process's own when
// no manager runs.
CNetFile& QBGetNetFile();

}  // namespace vj
