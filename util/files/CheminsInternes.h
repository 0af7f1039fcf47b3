// Helpers on path text shared by the files of this folder; not for use
// outside it.
#pragma once

#include <string>

namespace vj::chemins {

// A copy in which every backslash is a slash (null gives the empty text).
std::wstring sAvecSlashes(const wchar_t* psz);
void SansEspacesFinaux(std::wstring& s);
void SansSlashesFinaux(std::wstring& s);
// Copies s into a fixed path buffer; false, nothing written, when it holds
// more than 260 characters.
bool bCopieBornee(wchar_t* out, const std::wstring& s);
// Copies at most nMax of the n characters at psz and terminates them
// (psz and out may overlap).
void CopieCoupee(wchar_t* out, const wchar_t* psz, std::size_t n, std::size_t nMax);
// A wide path in UTF-8 for a system call, a backslash taken as a slash: on
// the stack up to 1,024 bytes, on the heap beyond. Not valid when the path is
// null or holds a value that is not a Unicode scalar value (errno EILSEQ or
// EFAULT is then set by bValide).
class CCheminUTF8 {
 public:
  explicit CCheminUTF8(const wchar_t* psz);
  CCheminUTF8(const CCheminUTF8&) = delete;
  CCheminUTF8& operator=(const CCheminUTF8&) = delete;
  bool bValide() const;
  const char* psz() const { return m_p; }

 private:
  char m_sz[1024];
  std::string m_s;
  const char* m_p = nullptr;
  int m_nErreur = 0;
};

// The home directory of the process's user in the user database.
bool bHomeUtilisateur(std::string& out);
// HOME, else the user database's, else ".".
std::string sRepertoireMaison();
// Up to and including the last slash (empty without one).
std::wstring sRepertoireDe(const std::wstring& s);

}  // namespace vj::chemins
