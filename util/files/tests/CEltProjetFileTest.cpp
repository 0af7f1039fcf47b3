/*
 * Exercises the element file class by comparing what it writes with byte strings built by hand,
 * then reading the same bytes back through a second object. The helpers at the top produce the
 * expected type and version headers, so a layout change shows up as a string mismatch. The fixture
 * creates, reopens, patches and reads elements in a test folder. The tests go on to coded and
 * multilingual parts, chained versions, refused headers, interrupted saves, in-place writes and
 * damaged files. An element's part count is set before it is created, and a save ends only when
 * its last part has been added.
 */
#include "util/files/CEltProjetFile.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "util/buffers/CSimpleBuffer.h"
#include "util/buffers/CVJBuffer.h"
#include "util/files/CMemoryStream.h"
#include "util/files/tests/FichiersTest.h"
#include "util/strings/CTString.h"

namespace vj {
namespace {

using test::bAMessage;

// Elements are created and reopened with this one type, so a type mismatch plays no part in the
// results below.
constexpr u32 kTYPE = 0x10001;

// Copies the value's bytes in memory order, so on a little-endian host U32(1) gives 01 00 00 00.
// The explicit length keeps the zero bytes.
std::string U32(u32 v) { return std::string(reinterpret_cast<const char*>(&v), 4); }
std::string U64(u64 v) { return std::string(reinterpret_cast<const char*>(&v), 8); }
std::string U16(u16 v) { return std::string(reinterpret_cast<const char*>(&v), 2); }

// A plain buffer holding the text's bytes.
void Remplit(CVJBuffer& cl, const std::string& s) {
  cl.SetAll(s.data(), static_cast<unsigned long>(s.size()));
}

// The length comes from the buffer and not from a terminator, because a multilingual part begins
// with a binary directory full of zero bytes.
std::string Contenu(const CSimpleBuffer& cl) {
  return std::string(static_cast<const char*>(cl.pGetData()), cl.nGetSize());
}

class EltProjet : public test::CFichiersTest {
 protected:
  // Creates an element of n parts holding the given texts (plain buffers).
  void Cree(const std::wstring& sNom, const std::vector<std::string>& parties) {
    CEltProjetFile cl(kTYPE);
    // Must come before the open: creation writes the version header at once, with tables sized for
    // this count.
    cl.SetNbPartie(static_cast<u32>(parties.size()));
    cl.xOpen(W(sNom).c_str(), CVJFile::FORMAT_AUCUN, IXStream::ACCESS_LECTURE_ECRITURE, IXStream::SHARE_AUCUN,
             IXStream::CREATE_CREE, IXStream::FLAG_AUCUN);
    for (std::size_t i = 0; i < parties.size(); ++i) {
      CVJBuffer clBuffer;
      Remplit(clBuffer, parties[i]);
      // The last index completes the save and raises the counter from 1 to 2. Adding fewer parts
      // than declared would leave the save pending, and Close would drop it.
      cl.xAddPartie(static_cast<int>(i), &clBuffer, 0);
    }
    cl.Close();
  }

  void Ouvre(CEltProjetFile& cl, const std::wstring& sNom,
             IXStream::eACCESS eAcces = IXStream::ACCESS_LECTURE_ECRITURE) {
    cl.xOpen(W(sNom).c_str(), CVJFile::FORMAT_AUCUN, eAcces, IXStream::SHARE_AUCUN, IXStream::CREATE_OUVRE,
             IXStream::FLAG_AUCUN);
  }

  // Each call reads into a new buffer, so nothing from an earlier part can show through. Language
  // 0 asks for the whole part, directory included when it is multilingual.
  std::string Partie(CEltProjetFile& cl, int nPartie, int nLangue = 0, int* pnTrouvee = nullptr) {
    CSimpleBuffer clBuffer;
    cl.xGetPartie(nPartie, &clBuffer, nLangue, pnTrouvee, CEltProjetFile::LANGUE_PREFEREE_AUCUNE);
    return Contenu(clBuffer);
  }

  // Patches bytes in place by rewriting the whole file. The replaced span has the length of s, so
  // later offsets stay put as long as nOffset + s.size() lies within the file.
  void Modifie(const std::string& sNom, std::size_t nOffset, const std::string& s) {
    std::string sContenu = Lit(A(sNom));
    sContenu.replace(nOffset, s.size(), s);
    Ecrit(A(sNom), sContenu);
  }

  // Turns a throw into a value that can be inspected. Only CXError is caught; another exception
  // type escapes and fails the test.
  template <typename F>
  static CXError clErreur(F&& f) {
    try {
      f();
    } catch (const CXError& e) {
      return e;
    }
    // Reached when f did not throw: the result carries no message, so bAMessage answers false for
    // it. The cast gives the null pointer the type that selects this constructor.
    return CXError(static_cast<const _stMyModuleInfo*>(nullptr));
  }

  // The version header that this library writes for n parts, with its tables.
  static std::string EnteteVersion(u64 nLien, const std::vector<std::pair<u8, u32>>& parties,
                                   const std::vector<std::pair<u32, u32>>& encodages) {
    const u32 n = static_cast<u32>(parties.size());
    // The length field leaves out the 8 link bytes in front of it: 53 fixed bytes plus 13 per
    // part, 5 in the first table and 8 in the second. For n = 3 that is 92, and the whole header
    // takes 100. The value 57 is the distance from the header's start to the part count, so a
    // header at 24 has its count at 81.
    std::string s = U64(nLien) + U32(13 * n + 53) + U32(0x100000) + U64(57) + U64(0) + U32(0xF8000);
    for (u16 w : {21, 0, 124, 5, 0}) s += U16(w);
    // The explicit 11 keeps the terminating zero, which the constructor taking only a pointer
    // would drop, shifting the tables by one byte.
    s += std::string("xxxxxxxxxx\0", 11);
    s += U32(n);
    // The two tables follow one another and are not interleaved: all the size entries come first,
    // then all the encoding entries.
    for (const auto& p : parties) s += std::string(1, static_cast<char>(p.first)) + U32(p.second);
    for (const auto& e : encodages) s += U32(e.first) + U32(e.second);
    return s;
  }
};

std::string EnteteType(u32 nType) {
  // The fourth byte is the literal's own terminator. The fields add up to 20, the value stored in
  // the second one; the save counter follows at 20 and the first version header at 24.
  return std::string("TLM", 4) + U32(20) + U32(nType) + U16(0) + std::string(1, 21) + std::string(1, 0) + U16(0) +
         U16(0);
}

TEST_F(EltProjet, LayoutOfANewElementAndItsFirstSave) {
  CEltProjetFile cl(kTYPE);
  cl.SetNbPartie(3);
  cl.xOpen(W(L"e.wdw").c_str(), CVJFile::FORMAT_AUCUN, IXStream::ACCESS_LECTURE_ECRITURE, IXStream::SHARE_AUCUN,
           IXStream::CREATE_CREE, IXStream::FLAG_AUCUN);
  // Creation alone already gives a complete element: counter 1, no next version and zeroed tables.
  EXPECT_EQ(Lit(A("e.wdw")), EnteteType(kTYPE) + U32(1) + EnteteVersion(0, {{0, 0}, {0, 0}, {0, 0}},
                                                                       {{0, 0}, {0, 0}, {0, 0}}));
  EXPECT_EQ(cl.oGetVersionCourante(), 24);
  // 13 * 3 + 53 = 92, without the link; with its 8 bytes the version header takes the 100 checked
  // below.
  EXPECT_EQ(cl.nGetLongueurEntete(), 92u);
  EXPECT_EQ(cl.oGetRepertoire(), 81);
  EXPECT_EQ(cl.dwTailleEnteteVersion(1), 100u);
  // The part count and both tables: 4 + 13 * 3.
  EXPECT_EQ(cl._dwTailleEntetePartie(), 43u);

  const std::vector<std::string> parties = {"zero", "part one", "2"};
  for (int i = 0; i < 3; ++i) {
    CVJBuffer clBuffer;
    Remplit(clBuffer, parties[static_cast<std::size_t>(i)]);
    cl.xAddPartie(i, &clBuffer, 0);
  }
  // The counter moves once per completed save, not once per part.
  EXPECT_EQ(cl.dwGetCptEnreg(), 2u);
  // The table stores sizes, so a position is the end of the headers plus the sizes before it: 24 +
  // 100 = 124, then 124 + 4 = 128 and 128 + 8 = 136.
  EXPECT_EQ(cl.oGetOffsetPartie(0), 124);
  EXPECT_EQ(cl.oGetOffsetPartie(1), 128);
  EXPECT_EQ(cl.oGetOffsetPartie(2), 136);
  EXPECT_EQ(Lit(A("e.wdw")), EnteteType(kTYPE) + U32(2) +
                                 EnteteVersion(0, {{0, 4}, {0, 8}, {0, 1}}, {{0, 0}, {0, 0}, {0, 0}}) + "zeropart one2");
  EXPECT_EQ(Partie(cl, 1), "part one");
  cl.Close();

  // The reader is not told the number of parts; it takes it from the header.
  CEltProjetFile clLu(kTYPE);
  Ouvre(clLu, L"e.wdw", IXStream::ACCESS_LECTURE);
  EXPECT_EQ(clLu.nGetNbPartie(), 3u);
  EXPECT_EQ(clLu.dwGetCptEnreg(), 2u);
  EXPECT_EQ(clLu.nGetVersionFormat(), 0x100000u);
  EXPECT_STREQ(clLu.pszGetVersionTexte(), L"xxxxxxxxxx");
  EXPECT_EQ(clLu.pwGetVersionEcrivain()[2], 124);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(Partie(clLu, i), parties[static_cast<std::size_t>(i)]);
  EXPECT_EQ(clLu.dwGetTaillePartie(1, 0), 8u);
  // Valid indexes are 0 to 2. One past the end answers 0 instead of throwing.
  EXPECT_EQ(clLu.dwGetTaillePartie(3, 0), 0u);

  EXPECT_EQ(CEltProjetFile::s_dwGetCptEnreg(W(L"e.wdw").c_str()), 2u);
  // A file that does not exist also answers 0, which no created element has, since counters start
  // at 1.
  EXPECT_EQ(CEltProjetFile::s_dwGetCptEnreg(W(L"absent").c_str()), 0u);
  CTString clTexte;
  ASSERT_TRUE(CEltProjetFile::s_bGetVersionVI(W(L"e.wdw").c_str(), &clTexte));
  EXPECT_STREQ(clTexte.pszGet(), L"xxxxxxxxxx");
  const std::string sDebut = Lit(A("e.wdw"));
  // Works from bytes in memory, without an open element: 24 + 100.
  EXPECT_EQ(CEltProjetFile::dwGetTailleEntete(sDebut.data()), 124u);
}

TEST_F(EltProjet, CodedPartsKeepTheirEncoding) {
  CEltProjetFile cl(kTYPE);
  cl.SetNbPartie(2);
  cl.xOpen(W(L"c").c_str(), CVJFile::FORMAT_AUCUN, IXStream::ACCESS_LECTURE_ECRITURE, IXStream::SHARE_AUCUN,
           IXStream::CREATE_CREE, IXStream::FLAG_AUCUN);
  CVJBuffer clCode(CVJBuffer::BUFFER_CRYPT_RC5_16, CVJBuffer::BUFFER_PACK_2, 0, 4096, L"cle");
  // The first 4 bytes stay uncoded, which covers the 0xC0DE value written next. This offset has to
  // be stored with the part, or a reader could not tell where decoding starts.
  clCode.DefineFirstCodedByte(4);
  clCode << 0xC0DEu;
  for (u32 i = 0; i < 200; ++i) clCode << (i & 7);
  // Taken before the part is added, as the reference for both the packed size and the size after
  // decoding.
  const u64 nPlain = clCode.dwGetSize();
  cl.xAddPartie(0, &clCode, 0);
  CVJBuffer clPlain;
  Remplit(clPlain, "plain");
  cl.xAddPartie(1, &clPlain, 0);
  // The crypt method sits in the high four bits and the pack method in the low two: RC5_16 is 3
  // and PACK_2 is 2, so 3 << 4 | 2 = 0x32.
  EXPECT_EQ(cl.nGetInfoEncodagePartie(0), 0x32u);
  EXPECT_EQ(cl.nGetOffsetEncodagePartie(0), 4u);
  EXPECT_LT(cl.dwGetTaillePartie(0, 0), nPlain);
  cl.Close();

  CEltProjetFile clLu(kTYPE);
  Ouvre(clLu, L"c", IXStream::ACCESS_LECTURE);
  const u32 nInfo = clLu.nGetInfoEncodagePartie(0);
  // The buffer is built from the stored byte, 0x32 >> 4 = 3 and 0x32 & 3 = 2, before the part is
  // read. The key is supplied again by the caller.
  CVJBuffer clRelu(static_cast<CVJBuffer::eBUFFER_CRYPTMETHOD>(nInfo >> 4),
                   static_cast<CVJBuffer::eBUFFER_PACKMETHOD>(nInfo & 3), 0, 4096, L"cle");
  clRelu.DefineFirstCodedByte(clLu.nGetOffsetEncodagePartie(0));
  clLu.xGetPartie(0, &clRelu, 0, nullptr, CEltProjetFile::LANGUE_PREFEREE_AUCUNE);
  // The part arrives still coded; by the end of the extractions below the buffer has its plain
  // size again.
  EXPECT_TRUE(clRelu.bIsCoded());
  u32 n = 0;
  clRelu >> n;
  EXPECT_EQ(n, 0xC0DEu);
  // The values written were i & 7, so these three reads give 0, 1 and 2, and n keeps the last.
  clRelu >> n >> n >> n;
  EXPECT_EQ(n, 2u);
  EXPECT_EQ(clRelu.dwGetSize(), nPlain);

  struct Cas {
    CVJBuffer::eBUFFER_CRYPTMETHOD eCrypt;
    CVJBuffer::eBUFFER_PACKMETHOD ePack;
    u32 nInfo;
  };
  const Cas cas[] = {{CVJBuffer::BUFFER_CRYPT_AUCUN, CVJBuffer::BUFFER_PACK_AUCUN, 0},
                     {CVJBuffer::BUFFER_CRYPT_AUCUN, CVJBuffer::BUFFER_PACK_1, 0x01},
                     {CVJBuffer::BUFFER_CRYPT_HOMEMADE, CVJBuffer::BUFFER_PACK_AUCUN, 0x10},
                     {CVJBuffer::BUFFER_CRYPT_RC5_12, CVJBuffer::BUFFER_PACK_2, 0x22},
                     {CVJBuffer::BUFFER_CRYPT_RC5_16, CVJBuffer::BUFFER_PACK_1, 0x31}};
  for (const Cas& c : cas) {
    CVJBuffer clMethodes(c.eCrypt, c.ePack, 0, 16);
    EXPECT_EQ(CEltProjetFile::_s_nRecupEncodageBuffer(&clMethodes), c.nInfo);
  }
  EXPECT_EQ(CEltProjetFile::_s_nRecupEncodageBuffer(nullptr), 0u);
}

TEST_F(EltProjet, MultilingualParts) {
  CEltProjetFile cl(kTYPE);
  cl.SetNbPartie(2);
  cl.xOpen(W(L"m").c_str(), CVJFile::FORMAT_AUCUN, IXStream::ACCESS_LECTURE_ECRITURE, IXStream::SHARE_AUCUN,
           IXStream::CREATE_CREE, IXStream::FLAG_AUCUN);
  CVJBuffer clZero;
  Remplit(clZero, "P0");
  cl.xAddPartie(0, &clZero, 0);
  // Has to precede the first text of part 1: it announces two languages, so the save waits for
  // both before it ends.
  cl.xInitPartie(1, 0x12, 2, 0, 0);
  CVJBuffer clFr;
  Remplit(clFr, "bonjour");
  cl.xAddPartie(1, &clFr, 1);
  EXPECT_TRUE(cl.bSauvegardeEnCours());  // a language is still to come
  CVJBuffer clEn;
  Remplit(clEn, "hello");
  cl.xAddPartie(1, &clEn, 2);
  EXPECT_FALSE(cl.bSauvegardeEnCours());
  // The directory is a zero u32, a u16 language count, then a u16 language and a u32 size for each
  // entry. That makes 4 + 2 + 2 * 6 = 18 bytes, and the texts follow in the same order: 18 + 7 + 5
  // = 30.
  const std::string sPartie = U32(0) + U16(2) + U16(1) + U32(7) + U16(2) + U32(5) + "bonjourhello";
  EXPECT_EQ(Partie(cl, 1), sPartie);
  EXPECT_EQ(cl.dwGetTaillePartie(1, 0), 30u);
  cl.Close();
  const std::string sFichier = Lit(A("m"));
  // Part 0 takes 2 bytes and part 1 takes 30, the last 32 bytes of the file.
  EXPECT_EQ(sFichier.substr(sFichier.size() - 32), "P0" + sPartie);

  CEltProjetFile clLu(kTYPE);
  Ouvre(clLu, L"m", IXStream::ACCESS_LECTURE);
  EXPECT_EQ(clLu.byGetOptionPartie(1), 0x12);
  EXPECT_EQ(clLu.byGetTypePartie(1), 2);
  // A starting value that is no language used here, so a call that failed to report the language
  // found would show.
  int nTrouvee = -5;
  EXPECT_EQ(Partie(clLu, 1, 2, &nTrouvee), "hello");
  EXPECT_EQ(nTrouvee, 2);
  EXPECT_EQ(Partie(clLu, 1, 3, &nTrouvee), "bonjour");  // a language the part lacks: the first
  EXPECT_EQ(nTrouvee, 1);
  EXPECT_EQ(Partie(clLu, 1, -1, &nTrouvee), "bonjour");
  EXPECT_EQ(Partie(clLu, 0, 2), "P0");  // not multilingual: the whole part
  EXPECT_EQ(clLu.dwGetTaillePartie(1, 2), 5u);
  // "hello" comes after the 18-byte directory and the 7 bytes of "bonjour".
  EXPECT_EQ(clLu.oGetOffsetPartieMulti(1, 2), clLu.oGetOffsetPartie(1) + 25);
  EXPECT_EQ(clLu.oGetOffsetPartieMulti(1, 0), clLu.oGetOffsetPartie(1));
  EXPECT_EQ(clLu.xnNbLanguePartie(1), 2);
  EXPECT_EQ(clLu.xnNbLanguePartie(0), 1);
  u16 awLangues[2] = {};
  // The caller provides the array, with room for as many entries as xnNbLanguePartie reports.
  clLu.xGetLanguePartie(1, awLangues);
  EXPECT_EQ(awLangues[0], 1);
  EXPECT_EQ(awLangues[1], 2);
  // A plain part counts as one language but has no directory to list, so this call throws where
  // the count answers 1.
  EXPECT_THROW(clLu.xGetLanguePartie(0, awLangues), CXError);
  CEltProjetFile::stPARTIEMULTILANGUE* pEntrees = nullptr;
  u32 nNombre = 0;
  u32 nTaille = 0;
  // On success the array belongs to the caller and is released with delete[].
  ASSERT_TRUE(clLu.bGetInfoLanguePartie(1, &pEntrees, &nNombre, &nTaille));
  EXPECT_EQ(nNombre, 2u);
  EXPECT_EQ(nTaille, 18u);
  EXPECT_EQ(pEntrees[1].nTaille, 5u);
  delete[] pEntrees;
  EXPECT_FALSE(clLu.bGetInfoLanguePartie(0, &pEntrees, &nNombre, &nTaille));
  EXPECT_FALSE(clLu.bGetInfoLanguePartie(1, nullptr, &nNombre, &nTaille));

  // A damaged language directory: sizes and positions answer -1.
  clLu.Close();
  // Part 1 is the last 30 bytes, so this replaces the zero u32 that opens its directory.
  Modifie("m", sFichier.size() - 30, U32(7));
  Ouvre(clLu, L"m", IXStream::ACCESS_LECTURE);
  EXPECT_EQ(clLu.dwGetTaillePartie(1, 2), 0xFFFFFFFFu);
  EXPECT_EQ(clLu.oGetOffsetPartieMulti(1, 2), 0xFFFFFFFF);
  EXPECT_THROW(clLu.xnNbLanguePartie(1), CXError);
  const CXError e = clErreur([&] { Partie(clLu, 1, 2); });
  EXPECT_TRUE(bAMessage(e, CEltProjetFile::kMSG_PARTIE));
  // Four bytes expected and four read: the read itself was complete, and the part is refused for
  // the value it held.
  EXPECT_NE(std::wstring(e.pszGetDebugMessage()).find(L"##(CEltProjetFile)-Octet attendu=<4>, octet lu=<4>##"),
            std::wstring::npos);
  EXPECT_EQ(e.eGetErrorLevel(), CXError::ERRORLEVEL_2);
}

TEST_F(EltProjet, PartQueries) {
  CEltProjetFile cl(kTYPE);
  cl.SetNbPartie(4);
  cl.xOpen(W(L"q").c_str(), CVJFile::FORMAT_AUCUN, IXStream::ACCESS_LECTURE_ECRITURE, IXStream::SHARE_AUCUN,
           IXStream::CREATE_CREE, IXStream::FLAG_AUCUN);
  // The low bits give the type and the higher ones used here (0x10, 0x20, 0x40) are ignored by
  // type lookups. The types are thus 0, 0, 3 and 1.
  const u8 abyTypes[4] = {0x40, 0x00, 0x03, 0x21};
  for (int i = 0; i < 4; ++i) {
    CVJBuffer clBuffer;
    Remplit(clBuffer, "x");
    cl.xInitPartie(i, abyTypes[i], 0, 0, 0);
    cl.xAddPartie(i, &clBuffer, 0);
  }
  EXPECT_EQ(cl.byGetOptionPartie(0), 0x40);  // prepared before the save started, kept
  EXPECT_EQ(cl.byGetTypePartie(3), 1);
  // 0x13 reduces to type 3, held by part 2. The next line finds type 1 in part 3, stored as 0x21,
  // and a type that no part has answers -1.
  EXPECT_EQ(cl.nType2Partie(0x13), 2);
  EXPECT_EQ(cl.nType2Partie(0x01), 3);
  EXPECT_EQ(cl.nType2Partie(0x05), -1);
  EXPECT_FALSE(cl.bPartieVJL(0));  // type 0, not part 1
  // Part 1 answers true although its type is 0; parts 2 and 3 answer true with types 3 and 1. An
  // index past the end answers false.
  EXPECT_TRUE(cl.bPartieVJL(1));
  EXPECT_TRUE(cl.bPartieVJL(2));
  EXPECT_TRUE(cl.bPartieVJL(3));
  EXPECT_FALSE(cl.bPartieVJL(4));
  EXPECT_EQ(cl.byGetTypePartie(9), 0);
}

TEST_F(EltProjet, Versions) {
  Cree(L"v", {"aa", "bbb"});
  const u64 nTailleAvant = Lit(A("v")).size();
  {
    CEltProjetFile cl(kTYPE);
    Ouvre(cl, L"v");
    EXPECT_EQ(cl.xnNbVersion(), 1);
    cl.xSupprimeVersion(0);  // the only version stays
    EXPECT_EQ(Lit(A("v")).size(), nTailleAvant);
    // Appends a copy of the last version at the end of the file and makes it current; the old one
    // is kept and linked to it.
    cl.xCreeVersion();
    EXPECT_EQ(cl.xnNbVersion(), 2);
    EXPECT_EQ(cl.oGetVersionCourante(), static_cast<i64>(nTailleAvant));
    EXPECT_EQ(Partie(cl, 1), "bbb");
  }
  const std::string s = Lit(A("v"));
  u64 nLien = 0;
  std::memcpy(&nLien, s.data() + 24, 8);
  // The link is a distance from the header that holds it, not a file position. Here the file was
  // 24 + 87 + 5 = 116 bytes long, so the link is 92. The last version holds 0.
  EXPECT_EQ(nLien, nTailleAvant - 24);
  EXPECT_EQ(s.substr(nTailleAvant), EnteteVersion(0, {{0, 2}, {0, 3}}, {{0, 0}, {0, 0}}) + "aabbb");

  // Save new parts in the last version; the first one still reads.
  {
    CEltProjetFile cl(kTYPE);
    Ouvre(cl, L"v");
    CVJBuffer c0;
    CVJBuffer c1;
    Remplit(c0, "new zero");
    Remplit(c1, "new one");
    cl.xAddPartie(0, &c0, 0);
    cl.xAddPartie(1, &c1, 0);
  }
  // The second argument picks a version, counted from 1 for the oldest. Without it, the objects
  // above work on the last one.
  CEltProjetFile clPremiere(kTYPE, 1);
  Ouvre(clPremiere, L"v", IXStream::ACCESS_LECTURE);
  EXPECT_EQ(Partie(clPremiere, 0), "aa");
  CEltProjetFile clDerniere(kTYPE, 2);
  Ouvre(clDerniere, L"v", IXStream::ACCESS_LECTURE);
  EXPECT_EQ(Partie(clDerniere, 0), "new zero");
  EXPECT_EQ(clDerniere.dwGetCptEnreg(), 4u);  // created, saved, copied, saved
  EXPECT_EQ(clDerniere.xoGetOffsetVersion(1), 24);
  // Version 0 means the last one, and a number past the end answers 0, which cannot be a real
  // position since headers start at 24.
  EXPECT_EQ(clDerniere.xoGetOffsetVersion(0), static_cast<i64>(nTailleAvant));
  EXPECT_EQ(clDerniere.xoGetOffsetVersion(3), 0);

  CEltProjetFile clTrop(kTYPE, 3);
  const CXError e = clErreur([&] { Ouvre(clTrop, L"v", IXStream::ACCESS_LECTURE); });
  EXPECT_TRUE(bAMessage(e, CEltProjetFile::kMSG_VERSION));
  EXPECT_NE(std::wstring(e.pszGetDebugMessage()).find(L"##(CEltProjetFile)-Version demandee=<3>, version max=<2>##"),
            std::wstring::npos);
  EXPECT_FALSE(clTrop.bIsOpen());
  clPremiere.Close();
  clDerniere.Close();

  // Removing the first version moves the second down to 24.
  {
    CEltProjetFile cl(kTYPE);
    Ouvre(cl, L"v");
    cl.xSupprimeVersion(1);
    EXPECT_EQ(cl.xnNbVersion(), 1);
    EXPECT_EQ(cl.oGetVersionCourante(), 24);
    EXPECT_EQ(Partie(cl, 1), "new one");
    cl.xCreeVersion();
    cl.xSupprimeVersion(0);  // the last one: the one before becomes current
    EXPECT_EQ(cl.xnNbVersion(), 1);
    EXPECT_EQ(cl.oGetVersionCourante(), 24);
    EXPECT_EQ(Partie(cl, 0), "new zero");
  }
  // From the counter on: one version with no link. The counter went from 4 to 5 for the copy,
  // while the two removals added nothing.
  EXPECT_EQ(Lit(A("v")).substr(20),
            U32(5) + EnteteVersion(0, {{0, 8}, {0, 7}}, {{0, 0}, {0, 0}}) + "new zeronew one");
}

TEST_F(EltProjet, RefusedVersionHeaders) {
  Cree(L"f", {"a"});
  struct Cas {
    const char* pszNom;
    std::size_t nOffset;
    std::string octets;
    bool bAnalyse;  // an object that supports 0x2FFF0 only
    // Whether the open must fail with kMSG_ENTETE_VERSION. A null pszDebug below leaves the debug
    // text unchecked.
    bool bRefuse;
    const wchar_t* pszDebug;
  };
  // Offsets are from the start of the file: 36 is the format, 56 the minimum reader, 81 the part
  // count. The major number is the upper 16 bits, so 0x100000 gives 16 and 0x30000 gives 3. A
  // format of 0x2FFF5 passes when the minimum reader is lowered to 0x20000, but not with the
  // stored 0xF8000, which is above 0x2FFF0.
  const Cas cas[] = {
      {"format major 0", 36, U32(0x0000FFFF), false, true,
       L"##(CEltProjetFile)-Version entete majeure attendu=<16>, Version entete majeure lu=<0>##"},
      {"format major 0, analysis", 36, U32(0x0000FFFF), true, true, nullptr},
      {"major 3 above 2", 36, U32(0x30000), true, true,
       L"##(CEltProjetFile)-Version entete majeure attendu=<2>, Version entete majeure lu=<3>##"},
      {"major 3 for the default object", 36, U32(0x30000), false, false, nullptr},
      {"0x2FFF5 always read", 36, U32(0x2FFF5) + U64(57) + U64(0) + U32(0x20000), true, false, nullptr},
      {"0x2FFF5 needing a newer reader", 36, U32(0x2FFF5), true, true, nullptr},
      {"newer minimum reader", 56, U32(0x100001), false, true,
       L"##(CEltProjetFile)-Version entete majeure attendu=<1048577>, Version entete majeure lu=<1048576>##"},
      {"no part", 81, U32(0), false, true, nullptr},
      {"parts beyond the file", 81, U32(1000), false, true, nullptr},
  };
  class CAnalyse : public CEltProjetFile {
   public:
    CAnalyse() : CEltProjetFile(kTYPE) { SetVersionSupportee(0x2FFF0); }
  };
  const std::string sOriginal = Lit(A("f"));
  for (const Cas& c : cas) {
    // Starts again from the good file, so that each case has only its own change.
    Ecrit(A("f"), sOriginal);
    Modifie("f", c.nOffset, c.octets);
    std::unique_ptr<CEltProjetFile> pcl(c.bAnalyse ? new CAnalyse() : new CEltProjetFile(kTYPE));
    const CXError e = clErreur([&] { Ouvre(*pcl, L"f", IXStream::ACCESS_LECTURE); });
    // An accepted header gives the empty error of clErreur, whose false answer matches bRefuse.
    EXPECT_EQ(bAMessage(e, CEltProjetFile::kMSG_ENTETE_VERSION), c.bRefuse) << c.pszNom;
    if (!c.bRefuse) continue;
    EXPECT_EQ(e.nGetErrorId(0), CEltProjetFile::kMSG_ENTETE_VERSION) << c.pszNom;
    EXPECT_TRUE(bAMessage(e, CEltProjetFile::kMSG_PRODUIT_MAJEURE)) << c.pszNom;
    EXPECT_EQ(e.eGetErrorLevel(), CXError::ERRORLEVEL_2);
    if (c.pszDebug != nullptr) {
      EXPECT_NE(std::wstring(e.pszGetDebugMessage()).find(c.pszDebug), std::wstring::npos)
          << c.pszNom << ": " << e.pszGetDebugMessage();
    }
  }
  // A damaged chain and a missing save counter.
  Ecrit(A("f"), sOriginal);
  // The file is 24 + 74 + 1 = 99 bytes long, so this link points far past its end.
  Modifie("f", 24, U64(5000));
  CEltProjetFile cl(kTYPE);
  EXPECT_TRUE(bAMessage(clErreur([&] { Ouvre(cl, L"f", IXStream::ACCESS_LECTURE); }), CEltProjetFile::kMSG_CHAINE_VERSIONS));
  // The counter occupies bytes 20 to 23, so only half of it remains. The same object is opened
  // again, which relies on the failed open having left it closed.
  Ecrit(A("f"), sOriginal.substr(0, 22));
  EXPECT_TRUE(bAMessage(clErreur([&] { Ouvre(cl, L"f", IXStream::ACCESS_LECTURE); }), CEltProjetFile::kMSG_LECTURE_COMPTEUR));
}

TEST_F(EltProjet, AnInterruptedSaveLeavesTheElementAsItWas) {
  Cree(L"s", {"one", "two", "three"});
  const std::string sAvant = Lit(A("s"));
  {
    CEltProjetFile cl(kTYPE);
    Ouvre(cl, L"s");
    CVJBuffer c0;
    Remplit(c0, "ONE");
    // Two of the three parts are given, so the save has begun but cannot complete.
    cl.xAddPartie(0, &c0, 0);
    CVJBuffer c1;
    Remplit(c1, "TWO");
    cl.xAddPartie(1, &c1, 0);
    EXPECT_TRUE(cl.bSauvegardeEnCours());
    EXPECT_EQ(Lit(A("s")), sAvant);  // nothing of the save touches the element yet
    cl.Close();                      // the save is dropped
  }
  EXPECT_EQ(Lit(A("s")), sAvant);
  std::size_t nFichiers = 0;
  // Counts what is in the test folder: a leftover from the dropped save would make it 2.
  for (const auto& it : std::filesystem::directory_iterator(m_sDossier)) {
    (void)it;
    ++nFichiers;
  }
  EXPECT_EQ(nFichiers, 1u);  // no new file left beside it

  // Completed, the save replaces the element, which stays open.
  CEltProjetFile cl(kTYPE);
  Ouvre(cl, L"s");
  for (const char* psz : {"A", "B", "C"}) {
    CVJBuffer c;
    Remplit(c, psz);
    // The letter gives the index: 'A' is part 0, 'C' is part 2.
    cl.xAddPartie(static_cast<int>(psz[0] - 'A'), &c, 0);
  }
  EXPECT_FALSE(cl.bSauvegardeEnCours());
  EXPECT_TRUE(cl.bIsOpen());
  EXPECT_EQ(Partie(cl, 2), "C");
  // Counter 3: creation, the save in Cree, then this one. The dropped save did not count.
  EXPECT_EQ(Lit(A("s")), EnteteType(kTYPE) + U32(3) +
                             EnteteVersion(0, {{0, 1}, {0, 1}, {0, 1}}, {{0, 0}, {0, 0}, {0, 0}}) + "ABC");
  // Saving again, on the file the save left open.
  CVJBuffer c;
  Remplit(c, "AA");
  cl.xAddPartie(0, &c, 0);
  Remplit(c, "BB");
  cl.xAddPartie(1, &c, 0);
  Remplit(c, "CC");
  cl.xAddPartie(2, &c, 0);
  cl.Close();
  // The headers have the same size for the same number of parts, so the data still starts at 24 +
  // 100.
  EXPECT_EQ(Lit(A("s")).substr(124), "AABBCC");
  EXPECT_EQ(CEltProjetFile::s_dwGetCptEnreg(W(L"s").c_str()), 4u);
}

TEST_F(EltProjet, SaveInPlaceOnAMemoryStream) {
  CMemoryStream* pMemoire = new CMemoryStream();
  CEltProjetFile cl(pMemoire, kTYPE);
  cl.SetNbPartie(2);
  cl.xOpen(L"mem", CVJFile::FORMAT_AUCUN, IXStream::ACCESS_LECTURE_ECRITURE, IXStream::SHARE_AUCUN,
           IXStream::CREATE_CREE, IXStream::FLAG_AUCUN);
  // The second round stores a shorter first part, so the positions must follow the new sizes and
  // not those of the first round.
  for (int nTour = 0; nTour < 2; ++nTour) {
    CVJBuffer c0;
    CVJBuffer c1;
    Remplit(c0, nTour == 0 ? "long first part" : "p");
    Remplit(c1, "q");
    cl.xAddPartie(0, &c0, 0);
    // Unlike a save to a file, where this is true until the last part, a save on this stream is
    // written in place and is not reported as pending.
    EXPECT_FALSE(cl.bSauvegardeEnCours());
    cl.xAddPartie(1, &c1, 0);
  }
  // Type header and counter, tables for two parts (2 * 13), fixed version fields, then the one
  // byte of "p".
  EXPECT_EQ(cl.oGetOffsetPartie(1), 24 + 26 + 61 + 1);
  EXPECT_EQ(Partie(cl, 0), "p");
  EXPECT_EQ(cl.dwGetCptEnreg(), 3u);
}

TEST_F(EltProjet, OverwritingAPart) {
  Cree(L"o", {"aaaa", "bbbb", "cccc"});
  CEltProjetFile cl(kTYPE);
  Ouvre(cl, L"o");
  const std::string sAvant = Lit(A("o"));
  CVJBuffer c;
  Remplit(c, "BBBBB");
  // Five bytes in a four-byte part would run into "cccc", so a part with another after it cannot
  // grow. The check comes before any write, as the unchanged file shows.
  const CXError e = clErreur([&] { cl.xEcrasePartie(1, &c); });
  EXPECT_TRUE(bAMessage(e, CEltProjetFile::kMSG_PARTIE));
  EXPECT_NE(std::wstring(e.pszGetDebugMessage()).find(L"##(CEltProjetFile)-Taille partie=<4>, nouvelle taille=<5>##"),
            std::wstring::npos);
  EXPECT_EQ(Lit(A("o")), sAvant);
  EXPECT_EQ(Partie(cl, 2), "cccc");

  Remplit(c, "BBBB");
  cl.xEcrasePartie(1, &c);
  Remplit(c, "CCCCCCCC");
  // The last part has nothing behind it, so it may take another size. Its table entry follows, or
  // the read below would return four bytes.
  cl.xEcrasePartie(2, &c);
  EXPECT_EQ(Partie(cl, 1), "BBBB");
  EXPECT_EQ(Partie(cl, 2), "CCCCCCCC");
  Remplit(c, "C");
  // Shrinking also shortens the file: the final size leaves no trace of the eight bytes written
  // before.
  cl.xEcrasePartie(2, &c);
  cl.Close();
  const std::string s = Lit(A("o"));
  EXPECT_EQ(s.substr(s.size() - 9), "aaaaBBBBC");
  EXPECT_EQ(s.size(), 24 + 100 + 9u);
}

}  // namespace
}  // namespace vj

namespace vj {
namespace {

// An element cut at every length, and one with each byte of its headers
// changed: the open and the reads of its parts give the parts or fail with
// the library's error; never a crash nor a part longer than was stored.
TEST_F(EltProjet, CutOrDamagedElementsFailCleanly) {
  Cree(L"e.wdw", {"zero", "part one", "2"});
  const std::string sEntier = Lit(A("e.wdw"));
  std::vector<std::string> tabVariantes;
  // Each proper prefix, from the empty file to one byte short: 137 variants, since the full
  // element has 124 + 13 bytes.
  for (std::size_t n = 0; n < sEntier.size(); ++n) tabVariantes.push_back(sEntier.substr(0, n));
  for (std::size_t i = 0; i < 124 && i < sEntier.size(); ++i) {
    for (const u8 by : {u8{0}, u8{0xFF}, u8{0x80}, u8{0x7F}}) {
      std::string s = sEntier;
      // The extra 0x01 keeps the change from being empty when by is 0. The four masks are 0x01,
      // 0xFE, 0x81 and 0x7E.
      s[i] = static_cast<char>(s[i] ^ by ^ 0x01);
      tabVariantes.push_back(s);
    }
  }
  std::size_t nOuverts = 0;
  for (const std::string& s : tabVariantes) {
    Ecrit(A("d.wdw"), s);
    CEltProjetFile cl(kTYPE);
    try {
      Ouvre(cl, L"d.wdw", IXStream::ACCESS_LECTURE);
    } catch (const CXError&) {
      // Refusing the file is a valid outcome. An exception of another type is not caught and fails
      // the test.
      continue;
    }
    ++nOuverts;
    // Goes one past the three stored parts, so an index out of range is tried on damaged headers
    // too.
    for (int i = 0; i < 4; ++i) {
      try {
        EXPECT_LE(Partie(cl, i).size(), s.size());
      } catch (const CXError&) {
      }
    }
    cl.Close();
  }
  // Some variants must open, or the part reads above would not have been tested at all.
  EXPECT_GT(nOuverts, 0u);
}

}  // namespace
}  // namespace vj
