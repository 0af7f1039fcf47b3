/*
 * Checks the binary header that the HB_ functions build and read directly in a caller's byte area:
 * a fixed part of little-endian numbers and short texts, then the file name. The setters are
 * compared byte by byte with written-out layouts and read back through the getters, and the
 * validity check is tried on one damaged field at a time. The last tests convert an older layout
 * in place. Areas are often filled with a non-zero byte first, so that a byte left unwritten, or
 * one written by mistake, can be seen.
 */
#include "util/files/HeaderBinaire.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "tests/support/Octets.h"

namespace vj {
namespace {

// An area of exactly the header's size on the heap, so that any access
// beyond it is caught by the address sanitizer.
std::vector<u8> Zone(u8 nRemplissage = 0) { return std::vector<u8>(HB_TAILLE_ZONE, nRemplissage); }

// The bytes run together, as the expected layouts below are written.
std::string Hex(const u8* p, std::size_t n) { return test::Hex(p, n, ""); }

TEST(HeaderBinaire, BytesOfAFullHeader) {
  auto zone = Zone(0xAA);
  HB_ResetHeader(zone.data());
  // The size returned is 77 bytes before the name, 9 for the name and 1 for its terminator, 87 in
  // all.
  EXPECT_EQ(HB_SetFileName(zone.data(), L"photo.jpg"), 87);
  HB_SetObjectType(zone.data(), static_cast<eHB_TYPEOBJET>(2));
  HB_SetObjectModified(zone.data(), true);
  HB_SetObjectLoaded(zone.data(), false);
  HB_SetUserInfo(zone.data(), L"\u00C9t\u00E9");
  HB_SetFileDate(zone.data(), 2024, 3, 15);
  HB_SetFileTime(zone.data(), 13, 45, 30);
  HB_SetFileSize(zone.data(), 1000);
  // Every byte of the five values is different, from 01 to 1C, so a swapped field or byte order
  // cannot go unnoticed.
  HB_SetInfoMemo(zone.data(), 0x0102030405060708ull, 0x1112, 0x1314, 0x15161718u, 0x191A1B1Cu);

  // Numbers have their low byte first: 87 is 5700 and 2024, 0x07E8, is E807. The user text is in
  // Windows-1252, one byte for each accented letter.
  const std::string attendu =
      "424935"                                                              // 0 "BI5"
      "5700"                                                                // 3 header size 87
      "01" "00"                                                             // 5 modified, 6 loaded
      "0200"                                                                // 7 object type
      "C974E9000000000000000000000000000000000000000000000000000000000000"  // 9 user information, 33 bytes
      "E807" "0300" "0F00"                                                  // 42 date
      "0D00" "2D" "1E"                                                      // 48 time
      "E8030000"                                                            // 52 data size
      "09"                                                                  // 56 name length
      "0807060504030201" "1211" "1413" "18171615" "1C1B1A19"                // 57 memo information
      "70686F746F2E6A7067";                                                 // 77 "photo.jpg"
  EXPECT_EQ(Hex(zone.data(), 86), attendu);
  // The area began as 0xAA and the reset stops before the name, so these zeros come from
  // HB_SetFileName, which clears what follows the name as well as ending it.
  for (unsigned i = 86; i < HB_TAILLE_ZONE; i++) ASSERT_EQ(zone[i], 0) << i;
  EXPECT_TRUE(HB_bIsValidHeader(zone.data()));

  // And back.
  u16 a, b, c;
  HB_GetFileDate(zone.data(), &a, &b, &c);
  EXPECT_EQ(a, 2024);
  EXPECT_EQ(b, 3);
  EXPECT_EQ(c, 15);
  HB_GetFileTime(zone.data(), &a, &b, &c);
  EXPECT_EQ(a, 13);
  EXPECT_EQ(b, 45);
  EXPECT_EQ(c, 30);
  EXPECT_EQ(HB_dwGetFileSize(zone.data()), 1000u);
  // The header and the data after it: 87 + 1000.
  EXPECT_EQ(HB_dwGetTotalSize(zone.data()), 1087u);
  EXPECT_EQ(HB_eGetObjectType(zone.data()), 2);
  EXPECT_TRUE(HB_bIsObjectModified(zone.data()));
  EXPECT_FALSE(HB_bIsObjectLoaded(zone.data()));
  STHB_INFOMEMO info;
  HB_GetInfoMemo(zone.data(), &info);
  EXPECT_EQ(info.nInfo64, 0x0102030405060708ull);
  EXPECT_EQ(info.nInfo16A, 0x1112);
  EXPECT_EQ(info.nInfo16B, 0x1314);
  EXPECT_EQ(info.nInfo32A, 0x15161718u);
  EXPECT_EQ(info.nInfo32B, 0x191A1B1Cu);
  char sz[HB_TAILLE_NOM + 1];
  EXPECT_STREQ(HB_pszGetFileName(zone.data(), sz, 260), "photo.jpg");
  EXPECT_STREQ(HB_pszGetUserInfo(zone.data(), sz, 32), "\xC9t\xE9");
}

TEST(HeaderBinaire, ResetZeroesTheFixedPartOnly) {
  auto zone = Zone(0xAA);
  HB_ResetHeader(zone.data());
  EXPECT_EQ(Hex(zone.data(), 3), "424935");
  for (unsigned i = 3; i < HB_TAILLE_FIXE; i++) ASSERT_EQ(zone[i], 0) << i;
  // The first byte after the fixed part keeps its fill: a reset does not erase an earlier name,
  // and setting the name does.
  EXPECT_EQ(zone[HB_TAILLE_FIXE], 0xAA);
}

TEST(HeaderBinaire, ValidOnlyWithAnObjectTypeOfOneToFour) {
  auto zone = Zone();
  HB_ResetHeader(zone.data());
  EXPECT_EQ(HB_SetFileName(zone.data(), L"photo.jpg"), 87);
  EXPECT_EQ(HB_wGetHeaderSize(zone.data()), 87);
  // The marker and the size are already right; the type, left at 0 by the reset, is enough to make
  // the header invalid.
  EXPECT_FALSE(HB_bIsValidHeader(zone.data()));
  const struct {
    u16 nType;
    bool bValide;
  } cas[] = {{0, false}, {1, true}, {2, true}, {3, true}, {4, true}, {5, false}, {0xFFFF, false}};
  for (const auto& c : cas) {
    HB_SetObjectType(zone.data(), static_cast<eHB_TYPEOBJET>(c.nType));
    EXPECT_EQ(HB_bIsValidHeader(zone.data()), c.bValide) << c.nType;
  }
}

TEST(HeaderBinaire, ValidityChecksMarkerFlagAndSize) {
  auto zone = Zone();
  HB_ResetHeader(zone.data());
  HB_SetFileName(zone.data(), L"a");
  HB_SetObjectType(zone.data(), HB_TYPEOBJET_MIN);
  ASSERT_TRUE(HB_bIsValidHeader(zone.data()));

  // Any non-zero value is stored as 1.
  HB_SetObjectModified(zone.data(), 5);
  EXPECT_EQ(zone[HB_OFS_MODIFIE], 1);
  // Written past the setter: a flag byte that is neither 0 nor 1 makes the header invalid and does
  // not read as modified.
  zone[HB_OFS_MODIFIE] = 2;
  EXPECT_FALSE(HB_bIsValidHeader(zone.data()));
  EXPECT_FALSE(HB_bIsObjectModified(zone.data()));
  zone[HB_OFS_MODIFIE] = 0;

  // 338, or 0x0152, is the largest size accepted. For 339 only the low byte has to change, as the
  // high byte is 1 for both.
  zone[HB_OFS_TAILLE_HEADER] = 338 & 0xFF;
  zone[HB_OFS_TAILLE_HEADER + 1] = 338 >> 8;
  EXPECT_TRUE(HB_bIsValidHeader(zone.data()));
  zone[HB_OFS_TAILLE_HEADER] = 339 & 0xFF;
  EXPECT_FALSE(HB_bIsValidHeader(zone.data()));
  // The size is worked out again from the name in the area, whatever was stored: 77 + 1 + 1 = 79
  // for "a".
  HB_CalculeHeaderSize(zone.data());
  EXPECT_EQ(HB_wGetHeaderSize(zone.data()), 79);

  // This turns the marker into "BIN", the older header's, which is not valid until converted.
  zone[2] = 'N';
  EXPECT_FALSE(HB_bIsValidHeader(zone.data()));
  HB_SetMarqueur(zone.data());
  EXPECT_TRUE(HB_bIsValidHeader(zone.data()));

  // As with the modified flag, 2 does not read as true.
  zone[HB_OFS_CHARGE] = 2;
  EXPECT_FALSE(HB_bIsObjectLoaded(zone.data()));
  HB_SetObjectLoaded(zone.data(), true);
  EXPECT_TRUE(HB_bIsObjectLoaded(zone.data()));
}

TEST(HeaderBinaire, NamesAndUserTextAreCutToTheCallersCount) {
  auto zone = Zone();
  HB_ResetHeader(zone.data());
  HB_SetFileName(zone.data(), L"photo.jpg");
  char sz[16];
  std::memset(sz, 'x', sizeof sz);
  // The count leaves out the terminator: a count of 4 gives four characters and writes a fifth
  // byte, so the buffer must have count + 1. A count of 0 writes just the terminator.
  EXPECT_STREQ(HB_pszGetFileName(zone.data(), sz, 4), "phot");
  EXPECT_STREQ(HB_pszGetFileName(zone.data(), sz, 0), "");
  std::memset(sz, 'x', sizeof sz);
  // A negative count leaves the buffer untouched, without even a terminator.
  HB_pszGetFileName(zone.data(), sz, -1);
  EXPECT_EQ(sz[0], 'x');

  // 40 characters: the field keeps 32 and its terminator.
  HB_SetUserInfo(zone.data(), L"0123456789012345678901234567890123456789");
  EXPECT_EQ(zone[HB_OFS_USERINFO + 31], '1');
  EXPECT_EQ(zone[HB_OFS_USERINFO + 32], 0);
  char szInfo[64];
  EXPECT_STREQ(HB_pszGetUserInfo(zone.data(), szInfo, 63), "01234567890123456789012345678901");
  // A null text empties the field.
  HB_SetUserInfo(zone.data(), nullptr);
  EXPECT_STREQ(HB_pszGetUserInfo(zone.data(), szInfo, 63), "");
  // Outside Windows-1252.
  HB_SetUserInfo(zone.data(), L"a\u4E2Db\u20AC");
  // The Chinese character has no Windows-1252 form and becomes '?', while the euro sign has one,
  // 0x80.
  EXPECT_STREQ(HB_pszGetUserInfo(zone.data(), szInfo, 63), "a?b\x80");
}

TEST(HeaderBinaire, NameLengthIsBoundByItsOneByteField) {
  auto zone = Zone();
  HB_ResetHeader(zone.data());
  const std::wstring nom255(255, L'n');
  EXPECT_EQ(HB_SetFileName(zone.data(), nom255.c_str()), 78 + 255);
  // 255 is the most this byte can hold; a length of 256 would be stored as 0.
  EXPECT_EQ(zone[HB_OFS_LONGUEUR_NOM], 255);
  EXPECT_EQ(zone[HB_OFS_NOM + 255], 0);

  // A name too long is refused whole, not cut: the answer is 0 and the area, with the earlier
  // name, stays as it was.
  const auto avant = zone;
  for (std::size_t n : {256u, 260u, 400u}) {
    EXPECT_EQ(HB_SetFileName(zone.data(), std::wstring(n, L'm').c_str()), 0) << n;
    EXPECT_EQ(zone, avant) << n;
  }
  // A null name is not a refusal: it sets an empty name and returns the size of the fixed part.
  EXPECT_EQ(HB_SetFileName(zone.data(), nullptr), HB_TAILLE_FIXE);
  EXPECT_EQ(zone[HB_OFS_NOM], 0);
}

TEST(HeaderBinaire, TimeKeepsTheLowBytesOfItsLastTwoComponents) {
  auto zone = Zone();
  // The first component has two bytes and comes back whole; the others have one each, so 0x1234
  // comes back as 0x34.
  HB_SetFileTime(zone.data(), 0xABCD, 0x1234, 0x00FF);
  u16 a = 0, b = 0, c = 0;
  HB_GetFileTime(zone.data(), &a, &b, &c);
  EXPECT_EQ(a, 0xABCD);
  EXPECT_EQ(b, 0x34);
  EXPECT_EQ(c, 0xFF);
}

TEST(HeaderBinaire, DamagedTextFieldsAreNotReadPastTheirEnd) {
  auto zone = Zone(0xFF);
  // One byte more than the count of 400, for the terminator.
  std::vector<char> sortie(400 + 1, 'x');
  HB_pszGetFileName(zone.data(), sortie.data(), 400);
  // With no zero anywhere in the area, the size of the field has to stop the copy, not a
  // terminator.
  EXPECT_EQ(std::string(sortie.data()), std::string(HB_TAILLE_NOM, '\xFF'));
  // The output is filled with zeros up to and including index 400, so a caller must provide all
  // count + 1 bytes even for a short name.
  for (int i = HB_TAILLE_NOM; i <= 400; i++) ASSERT_EQ(sortie[i], 0) << i;
  HB_pszGetUserInfo(zone.data(), sortie.data(), 400);
  EXPECT_EQ(std::string(sortie.data()), std::string(HB_TAILLE_USERINFO, '\xFF'));
}

// An older header: "BIN", size, flags, type, user text and date where the
// current form has them, the time from 48, 50 and 52, the data size at 54,
// the name length at 58 and the name at 73.
std::vector<u8> AncienHeader(u16 nTaille) {
  auto zone = Zone();
  std::memcpy(zone.data(), "BIN", 3);
  zone[3] = static_cast<u8>(nTaille);
  zone[4] = static_cast<u8>(nTaille >> 8);
  zone[5] = 1;
  zone[6] = 1;
  zone[7] = 3;
  std::memcpy(zone.data() + 9, "note", 4);
  // 2024, 2 and 29, each on two bytes with the low one first.
  const u8 date[] = {0xE8, 0x07, 0x02, 0x00, 0x1D, 0x00};
  std::memcpy(zone.data() + 42, date, sizeof date);
  // 11, 59 and 42, each with two bytes here; the current form keeps two for the first only, which
  // is why the fields after the time do not line up.
  zone[48] = 0x0B;
  zone[49] = 0x00;
  zone[50] = 0x3B;
  zone[52] = 0x2A;
  const u8 taille[] = {0x45, 0x23, 0x01, 0x00};
  std::memcpy(zone.data() + 54, taille, sizeof taille);
  zone[58] = 9;
  std::memcpy(zone.data() + 73, "photo.jpg", 9);
  return zone;
}

TEST(HeaderBinaire, OlderHeaderConvertsInPlace) {
  // 87 is what this name takes in the current form. The conversion keeps the stored size as it is,
  // so the header would not come out with that size from another value.
  auto zone = AncienHeader(87);
  ASSERT_TRUE(HB_bAdapteHeaderFormat(zone.data()));

  // The data size moves from 54 to 52, the name length from 58 to 56 and the name from 73 to 77;
  // the 20 bytes of memo information, absent from the older form, come out as zero.
  const std::string attendu = "424935" "5700" "01" "01" "0300"
                              "6E6F7465" + std::string(2 * 29, '0') +  // user information
                              "E807" "0200" "1D00"
                              "0B00" "3B" "2A"
                              "45230100"
                              "09" +
                              std::string(2 * 20, '0') +  // memo information: zero
                              "70686F746F2E6A7067";
  EXPECT_EQ(Hex(zone.data(), 86), attendu);
  for (unsigned i = 86; i < HB_TAILLE_ZONE; i++) ASSERT_EQ(zone[i], 0) << i;
  EXPECT_TRUE(HB_bIsValidHeader(zone.data()));
  char sz[HB_TAILLE_NOM + 1];
  EXPECT_STREQ(HB_pszGetFileName(zone.data(), sz, 260), "photo.jpg");
  EXPECT_EQ(HB_dwGetFileSize(zone.data()), 0x12345u);
  STHB_INFOMEMO info;
  HB_GetInfoMemo(zone.data(), &info);
  EXPECT_EQ(info.nInfo64, 0u);
  EXPECT_EQ(info.nInfo32B, 0u);

  // Already current: left alone.
  const auto converti = zone;
  EXPECT_FALSE(HB_bAdapteHeaderFormat(zone.data()));
  EXPECT_EQ(zone, converti);
}

TEST(HeaderBinaire, ConversionCopiesBackOnlyWhatTheStoredSizeSays) {
  // The copy is the stored size, held to 338. With 5, only the marker and the size are replaced
  // and the older fields stay from byte 5 on; with 0, nothing changes, yet the call still answers
  // true.
  const struct {
    u16 nTaille;
    unsigned nCopie;
  } cas[] = {{0, 0}, {5, 5}, {87, 87}, {338, 338}, {339, 338}, {0xFFFF, 338}};
  for (const auto& c : cas) {
    auto zone = AncienHeader(c.nTaille);
    const auto ancien = zone;
    ASSERT_TRUE(HB_bAdapteHeaderFormat(zone.data())) << c.nTaille;
    // With nothing copied, the marker is still the older one and there is no new header to look
    // at.
    if (c.nCopie >= 3) {
      EXPECT_EQ(std::memcmp(zone.data(), "BI5", 3), 0) << c.nTaille;
      // The stored size is not brought down along with the copy: 339 and 0xFFFF are found again
      // unchanged.
      EXPECT_EQ(HB_wGetHeaderSize(zone.data()), c.nTaille);
    }
    // Bytes past the copied part are the older header's.
    for (unsigned i = c.nCopie; i < HB_TAILLE_ZONE; i++) ASSERT_EQ(zone[i], ancien[i]) << c.nTaille << " " << i;
  }
}

TEST(HeaderBinaire, OnlyTheOlderMarkerConverts) {
  // The current marker, one that differs from "BIN" only by its last letter, and two unrelated
  // ones: each must leave the whole area alone.
  for (const char* marqueur : {"BI5", "BIM", "XYZ", "\0\0\0"}) {
    auto zone = Zone(0x11);
    std::memcpy(zone.data(), marqueur, 3);
    const auto avant = zone;
    EXPECT_FALSE(HB_bAdapteHeaderFormat(zone.data())) << marqueur;
    EXPECT_EQ(zone, avant);
  }
}

}  // namespace
}  // namespace vj
