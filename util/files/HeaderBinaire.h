// The header stored in front of a binary memo (a file, picture or sound kept
// in a record): the stored file's name, date, time and size, a user text, the
// kind of object and whether it was modified or loaded.
//
// The HB_ functions build, read, check and upgrade the header in a caller's
// byte area of at least HB_TAILLE_ZONE bytes; they keep no state. This file
// is the layout's one home: no other code computes its offsets.
//
// Current form ("BI5"), numbers little-endian:
//
//   offset size  field
//      0     3   marker "BI5"
//      3     2   u16 header size: 78 + length of the file name (the memo's
//                data follows the header)
//      5     1   u8 modified flag (1 modified, 0 not)
//      6     1   u8 loaded flag (1 loaded, 0 not)
//      7     2   u16 object type, 1 to 4 (its meaning is the callers')
//      9    33   user information, Windows-1252, zero-terminated (41 is 0)
//     42     2   u16 first date component
//     44     2   u16 second date component
//     46     2   u16 third date component
//     48     2   u16 first time component
//     50     1   u8 second time component
//     51     1   u8 third time component
//     52     4   u32 size of the memo's data
//     56     1   u8 length of the file name in bytes
//     57     8   memo information: u64
//     65     2   memo information: u16
//     67     2   memo information: u16
//     69     4   memo information: u32
//     73     4   memo information: u32
//     77   261   file name, Windows-1252, zero-terminated (337 is 0)
//
// Older form ("BIN"), converted in place by HB_bAdapteHeaderFormat: marker,
// header size, flags, object type, user information and date as above; the
// first time component u16 at 48, the second u8 at 50, the third u8 at 52;
// the data size u32 at 54; the name length u8 at 58; the file name from 73.
// It has no memo information.
//
// The date and time components are stored in the order the setter receives
// them; their calendar meaning belongs to the callers.
#pragma once

#include "util/platform/VJTypes.h"

namespace vj {

constexpr unsigned HB_TAILLE_ZONE = 338;         // bytes of the caller's area
constexpr unsigned HB_TAILLE_FIXE = 78;          // header size without the name
constexpr unsigned HB_TAILLE_MARQUEUR = 3;
constexpr unsigned HB_TAILLE_USERINFO = 33;      // terminator included
constexpr unsigned HB_TAILLE_NOM = 261;          // terminator included
constexpr unsigned HB_LONGUEUR_NOM_MAX = 255;    // what the u8 length field can count

// Offsets of the current form.
constexpr unsigned HB_OFS_MARQUEUR = 0;
constexpr unsigned HB_OFS_TAILLE_HEADER = 3;
constexpr unsigned HB_OFS_MODIFIE = 5;
constexpr unsigned HB_OFS_CHARGE = 6;
constexpr unsigned HB_OFS_TYPE = 7;
constexpr unsigned HB_OFS_USERINFO = 9;
constexpr unsigned HB_OFS_DATE = 42;             // three u16
constexpr unsigned HB_OFS_HEURE = 48;            // u16
constexpr unsigned HB_OFS_MINUTE = 50;           // u8
constexpr unsigned HB_OFS_SECONDE = 51;          // u8
constexpr unsigned HB_OFS_TAILLE_FICHIER = 52;
constexpr unsigned HB_OFS_LONGUEUR_NOM = 56;
constexpr unsigned HB_OFS_INFOMEMO_64 = 57;
constexpr unsigned HB_OFS_INFOMEMO_16A = 65;
constexpr unsigned HB_OFS_INFOMEMO_16B = 67;
constexpr unsigned HB_OFS_INFOMEMO_32A = 69;
constexpr unsigned HB_OFS_INFOMEMO_32B = 73;
constexpr unsigned HB_OFS_NOM = 77;

// Offsets of the older form where they differ.
constexpr unsigned HB_ANCIEN_OFS_MINUTE = 50;    // u8
constexpr unsigned HB_ANCIEN_OFS_SECONDE = 52;   // u8
constexpr unsigned HB_ANCIEN_OFS_TAILLE_FICHIER = 54;
constexpr unsigned HB_ANCIEN_OFS_LONGUEUR_NOM = 58;
constexpr unsigned HB_ANCIEN_OFS_NOM = 73;

// The object type; 1 to 4 make a valid header, their meaning is the callers'.
enum eHB_TYPEOBJET : u16 {
  HB_TYPEOBJET_MIN = 1,
  HB_TYPEOBJET_MAX = 4,
};

// The memo information as HB_GetInfoMemo gives it: the u64 at 57, the eight
// bytes 65 to 72 (two u16 and a u32) and the u32 at 73.
struct STHB_INFOMEMO {
  u64 nInfo64;
  u16 nInfo16A;
  u16 nInfo16B;
  u32 nInfo32A;
  u32 nInfo32B;
};

// Every function takes the caller's area of at least HB_TAILLE_ZONE bytes.

// Zeroes bytes 0 to 77 (through the first byte of the name) and writes "BI5".
void HB_ResetHeader(void* pHeader);
void HB_SetMarqueur(void* pHeader);
// "BI5", modified flag below 2, object type 1 to 4, header size below 339.
bool HB_bIsValidHeader(const void* pHeader);
// Converts an older "BIN" header in place; false, with nothing changed, for
// any other marker. The header size field keeps its older value and that
// many bytes of the converted header (at most the area's 338) are copied
// over the caller's area.
bool HB_bAdapteHeaderFormat(void* pHeader);

void HB_SetObjectModified(void* pHeader, bool bModifie);  // stores 1 or 0
void HB_SetObjectLoaded(void* pHeader, bool bCharge);
bool HB_bIsObjectModified(const void* pHeader);  // the flag is exactly 1
bool HB_bIsObjectLoaded(const void* pHeader);
void HB_SetObjectType(void* pHeader, eHB_TYPEOBJET eType);
eHB_TYPEOBJET HB_eGetObjectType(const void* pHeader);

u16 HB_wGetHeaderSize(const void* pHeader);
// Sets the header size to 78 + the name length byte and returns it.
u16 HB_CalculeHeaderSize(void* pHeader);

void HB_SetFileDate(void* pHeader, u16 a, u16 b, u16 c);
void HB_GetFileDate(const void* pHeader, u16* pa, u16* pb, u16* pc);
// The second and third components are stored as bytes (their low 8 bits).
void HB_SetFileTime(void* pHeader, u16 a, u16 b, u16 c);
void HB_GetFileTime(const void* pHeader, u16* pa, u16* pb, u16* pc);

void HB_SetFileSize(void* pHeader, u32 nTaille);
u32 HB_dwGetFileSize(const void* pHeader);
u32 HB_dwGetTotalSize(const void* pHeader);  // header size + data size

void HB_SetInfoMemo(void* pHeader, u64 nInfo64, u16 nInfo16A, u16 nInfo16B, u32 nInfo32A, u32 nInfo32B);
void HB_GetInfoMemo(const void* pHeader, STHB_INFOMEMO* pInfo);

// The text in Windows-1252 ('?' for a character outside it), cut to 32
// bytes; the rest of the field is zeroed. Null gives an empty text.
void HB_SetUserInfo(void* pHeader, const wchar_t* pszTexte);
// Copies at most n bytes of the user information (never beyond its field)
// into pszOut, zero-fills it up to index n and writes a zero there.
// REQUIRES: pszOut holds n + 1 bytes. Returns pszOut; a negative n writes
// nothing.
char* HB_pszGetUserInfo(const void* pHeader, char* pszOut, int n);

// The name in Windows-1252 ('?' for a character outside it), its length at
// 56 and the header size 78 + length at 3; the rest of the field is zeroed.
// Returns the header size. A name longer than 255 bytes, which the length
// field cannot count, is refused: the header is left as it was and the
// result is 0. Null gives an empty name.
u16 HB_SetFileName(void* pHeader, const wchar_t* pszNom);
// As HB_pszGetUserInfo, for the file name.
char* HB_pszGetFileName(const void* pHeader, char* pszOut, int n);

}  // namespace vj
