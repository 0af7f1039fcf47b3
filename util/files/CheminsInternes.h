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
// The home directory of the process's user in the user database.
bool bHomeUtilisateur(std::string& out);
// HOME, else the user database's, else ".".
std::string sRepertoireMaison();
// Up to and including the last slash (empty without one).
std::wstring sRepertoireDe(const std::wstring& s);

}  // namespace vj::chemins
