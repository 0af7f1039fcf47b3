// The ODBC driver manager as the SQL functions call it: the library loaded by
// name at its first use (never before; "libodbc.so.2" unless a test names
// another), its entry points found once for the process, and the few
// constants of the ODBC interface that the calls pass. Texts cross it as
// UTF-8 through the ANSI entry points, which the driver manager hands to
// the driver as they are.
//
// Threads: the library and its table are loaded under a mutex of their own;
// the handles made through them belong to one engine context and are used
// under its operation lock.
#pragma once

#include <string>

namespace vj::odbc {

using SQLRETURN = short;
using SQLSMALLINT = short;
using SQLUSMALLINT = unsigned short;
using SQLINTEGER = int;
using SQLLEN = long;
using SQLULEN = unsigned long;
using SQLHANDLE = void*;

inline constexpr SQLSMALLINT kHANDLE_ENV = 1;
inline constexpr SQLSMALLINT kHANDLE_DBC = 2;
inline constexpr SQLSMALLINT kHANDLE_STMT = 3;
inline constexpr SQLRETURN kSUCCESS = 0;
inline constexpr SQLRETURN kSUCCESS_WITH_INFO = 1;
inline constexpr SQLRETURN kNO_DATA = 100;
inline constexpr SQLINTEGER kNTS = -3;
inline constexpr SQLLEN kNULL_DATA = -1;
inline constexpr SQLLEN kNO_TOTAL = -4;
inline constexpr SQLSMALLINT kC_CHAR = 1;
inline constexpr SQLSMALLINT kC_BINARY = -2;
inline constexpr SQLUSMALLINT kDRIVER_NOPROMPT = 0;
inline constexpr SQLUSMALLINT kFETCH_NEXT = 1;
inline constexpr SQLUSMALLINT kFETCH_FIRST = 2;
inline constexpr SQLSMALLINT kCOMMIT = 0;
inline constexpr SQLSMALLINT kROLLBACK = 1;
inline constexpr SQLINTEGER kATTR_AUTOCOMMIT = 102;
inline constexpr SQLINTEGER kATTR_ODBC_VERSION = 200;
inline constexpr long kAUTOCOMMIT_OFF = 0;
inline constexpr long kAUTOCOMMIT_ON = 1;
inline constexpr long kOV_ODBC3 = 3;
inline constexpr SQLINTEGER kIS_INTEGER = -6;
inline constexpr SQLINTEGER kIS_UINTEGER = -5;
inline constexpr const char* kBIBLIOTHEQUE = "libodbc.so.2";

inline bool bReussi(SQLRETURN n) { return n == kSUCCESS || n == kSUCCESS_WITH_INFO; }

// The entry points the SQL functions call.
struct STFonctions {
  SQLRETURN (*AllocHandle)(SQLSMALLINT, SQLHANDLE, SQLHANDLE*);
  SQLRETURN (*FreeHandle)(SQLSMALLINT, SQLHANDLE);
  SQLRETURN (*SetEnvAttr)(SQLHANDLE, SQLINTEGER, void*, SQLINTEGER);
  SQLRETURN (*SetConnectAttr)(SQLHANDLE, SQLINTEGER, void*, SQLINTEGER);
  SQLRETURN (*DriverConnect)(SQLHANDLE, void*, const char*, SQLSMALLINT, char*, SQLSMALLINT, SQLSMALLINT*,
                             SQLUSMALLINT);
  SQLRETURN (*Connect)(SQLHANDLE, const char*, SQLSMALLINT, const char*, SQLSMALLINT, const char*, SQLSMALLINT);
  SQLRETURN (*Disconnect)(SQLHANDLE);
  SQLRETURN (*ExecDirect)(SQLHANDLE, const char*, SQLINTEGER);
  SQLRETURN (*NumResultCols)(SQLHANDLE, SQLSMALLINT*);
  SQLRETURN (*DescribeCol)(SQLHANDLE, SQLUSMALLINT, char*, SQLSMALLINT, SQLSMALLINT*, SQLSMALLINT*, SQLULEN*,
                           SQLSMALLINT*, SQLSMALLINT*);
  SQLRETURN (*Fetch)(SQLHANDLE);
  SQLRETURN (*GetData)(SQLHANDLE, SQLUSMALLINT, SQLSMALLINT, void*, SQLLEN, SQLLEN*);
  SQLRETURN (*GetDiagRec)(SQLSMALLINT, SQLHANDLE, SQLSMALLINT, char*, SQLINTEGER*, char*, SQLSMALLINT,
                          SQLSMALLINT*);
  SQLRETURN (*EndTran)(SQLSMALLINT, SQLHANDLE, SQLSMALLINT);
  SQLRETURN (*Tables)(SQLHANDLE, const char*, SQLSMALLINT, const char*, SQLSMALLINT, const char*, SQLSMALLINT,
                      const char*, SQLSMALLINT);
  SQLRETURN (*Columns)(SQLHANDLE, const char*, SQLSMALLINT, const char*, SQLSMALLINT, const char*, SQLSMALLINT,
                       const char*, SQLSMALLINT);
  SQLRETURN (*DataSources)(SQLHANDLE, SQLUSMALLINT, char*, SQLSMALLINT, SQLSMALLINT*, char*, SQLSMALLINT,
                           SQLSMALLINT*);
  SQLRETURN (*GetTypeInfo)(SQLHANDLE, SQLSMALLINT);
};

// The table, the library loaded at the first call; null when the library
// or one of its entry points is missing.
const STFonctions* pstFonctions();
// The file the library is loaded from (for the missing-library error).
std::string sNomBibliotheque();
// Tests: the library's file name for the loads from now on (one loaded
// before stays loaded, unused).
void SetNomBibliotheque(const char* pszNom);

// The first diagnostic record of a handle: its five-character state and its
// text ("HY000" and an empty text when the driver gives none).
void LitDiagnostic(SQLSMALLINT nGenre, SQLHANDLE h, std::wstring* psEtat, std::wstring* psMessage);

// Column nColonne (from 1) of the current row as text; false for a null.
// Throws std::bad_alloc.
bool bLitTexte(SQLHANDLE hInstruction, SQLUSMALLINT nColonne, std::wstring* ps);
// The bytes of a column of the fetched row, in parts; false for a null
// column (and when the driver refuses).
bool bLitOctets(SQLHANDLE hInstruction, SQLUSMALLINT nColonne, std::string* ps);
// Whether a column of that SQL type holds bytes (binary, varbinary, long
// varbinary).
inline bool bTypeOctets(SQLSMALLINT nType) { return nType == -2 || nType == -3 || nType == -4; }

// UTF-8 <-> wide text.
std::string sVersUTF8(const std::wstring& s);
std::wstring sDepuisUTF8(const char* psz, std::size_t n);

}  // namespace vj::odbc
