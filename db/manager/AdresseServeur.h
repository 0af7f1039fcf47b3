// Server addresses of the engine: "qbcs://[user[:password]@]host[:port]/database/file",
// or the same enciphered after "cqbcs://"; any other text names a local
// file.
//
// The enciphered form is the Base64 text (CUUEncode) of the address's wide
// characters (32 bits each) enciphered with the engine's parameter cipher;
// only the whole characters that the deciphered bytes hold are read.
//
// An address without credentials logs in with the engine's default server
// login, a setting that starts as user "admin" with an empty password.
//
// Threads: the default login is guarded by its own mutex.
#pragma once

#include <string>

#include "util/platform/VJTypes.h"

namespace vj {

class CCrypt;

// The default server login of addresses without credentials.
void QBSetDefaultServerLogin(const wchar_t* pszUser, const wchar_t* pszPassword);
void QBGetDefaultServerLogin(std::wstring& sUser, std::wstring& sPassword);

inline constexpr u16 kPORT_SERVEUR_DEFAUT = 4900;

// Reads an address. Every string result starts null and each one set is a
// new block for the caller to free with FreeMemory. A text starting neither
// with "qbcs://" nor with "cqbcs://" sets *pbFichier to 1 and *ppszFichier
// to a copy of it. Otherwise *pbFichier is 0, and the user, password, host,
// port (4900 without one), database and file are read; missing pieces stay
// null. False, every result null, for an address that cannot be read: an
// enciphered one without cipher or whose text is not Base64, or a port that
// is not a decimal number up to 65535. Any output pointer may be null.
bool ParseURL(const wchar_t* pszTexte, int* pbFichier, wchar_t** ppszUser, wchar_t** ppszPassword,
              wchar_t** ppszHost, u16* pnPort, wchar_t** ppszBase, wchar_t** ppszFichier, CCrypt* pclChiffre);
// Frees a block of ParseURL and clears the pointer; null is ignored.
void FreeMemory(void** pp);

}  // namespace vj
