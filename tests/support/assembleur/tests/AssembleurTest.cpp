// The fixture assembler against the byte layouts of treatments and code
// blocks, written out by hand field by field: headers of both cell widths,
// the instruction and descriptor sections, variables with their serialised
// descriptions, the three forms of the string section with their chains,
// operand encodings, jump offsets, and the code block headers of each version.
#include "tests/support/assembleur/Assembleur.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/Octets.h"
#include "tests/support/assembleur/SignaturesAsm.h"
#include "vm/Source/TabInst.h"
#include "vm/types/CAttributCommun.h"

namespace vj::assembleur {
namespace {

using test::Hex;

std::string HexV(const std::vector<u8>& v, std::size_t nDebut = 0, std::size_t n = std::string::npos) {
  if (nDebut >= v.size()) return "";
  if (n == std::string::npos || nDebut + n > v.size()) n = v.size() - nDebut;
  return Hex(v.data() + nDebut, n);
}

// Hex pieces joined by spaces, so that an expected layout reads field by field.
std::string Octets(std::initializer_list<const char*> l) {
  std::string s;
  for (const char* psz : l) {
    if (*psz == '\0') continue;
    if (!s.empty()) s += ' ';
    s += psz;
  }
  return s;
}

std::vector<u8> Traitement(const std::string& sTexte) {
  std::vector<u8> v;
  STErreurAsm err;
  EXPECT_TRUE(bAssembleTraitement(sTexte, v, &err)) << err.nLigne << ": " << err.sMessage;
  return v;
}

std::vector<u8> Bloc(const std::string& sTexte) {
  std::vector<u8> v;
  STErreurAsm err;
  EXPECT_TRUE(bAssembleBloc(sTexte, v, &err)) << err.nLigne << ": " << err.sMessage;
  return v;
}

u32 U32(const std::vector<u8>& v, std::size_t n) {
  return static_cast<u32>(v[n] | v[n + 1] << 8 | v[n + 2] << 16 | static_cast<u32>(v[n + 3]) << 24);
}

// The instructions of a one-treatment text: the bytes between the
// instruction section's length field and the descriptor section.
std::string Code(const std::string& sInstructions, unsigned int nVersion = 600) {
  const std::vector<u8> v =
      Traitement(".traitement T version=" + std::to_string(nVersion) + "\n" + sInstructions + "\n");
  if (v.size() < 12) return "?";
  const u32 nSection = U32(v, 4);
  return HexV(v, nSection + 6, U32(v, nSection + 2) - 6);
}

constexpr const char* kZEROS_8 = "00 00 00 00 00 00 00 00";
constexpr const char* kLISTE_ATTRIBUTS_VIDE = "10 00 00 00 02 00 00 00 04 00 00 00 00 00 00 00";

TEST(Assembleur, SmallestTreatmentOfTheNewestCode) {
  const std::vector<u8> v = Traitement(".traitement P\n  Leave\n");
  std::string sZerosEntete;  // header bytes 28 to 83: name cell, resource, table and handler fields
  for (int i = 28; i < 84; ++i) sZerosEntete += i == 28 ? "00" : " 00";
  EXPECT_EQ(HexV(v), Octets({
                         "B1 0C 58 02",  // magic, version 600
                         "54 00 00 00",  // instruction section at 84
                         "00 00 00 00",  // no type section
                         "70 00 00 00",  // string section at 112
                         "00 00 00 00 00 00 00 00",  // no debug, no direct cache
                         "82 00 00 00",  // string-end marker at 130
                         sZerosEntete.c_str(),
                         "C0 DE 07 00 00 00",  // instructions, X = 6 + 1
                         "00",                 // Inst_Leave
                         "FA FA 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 AE AE",
                         "AD AD",
                         "DA DA 02 00 00 20 1C 00 00 00 50 00 00 00",  // "P", UTF-16, used by the name cell (28)
                         "00 00 00 FF",                                // end of the string list
                         "C0 1B",
                     }));
}

TEST(Assembleur, VariablesAndTheirDescriptions) {
  const std::vector<u8> v = Traitement(".traitement T\n.parametre a I4\n.globale 7 g R8\n  Leave\n");
  ASSERT_EQ(v.size(), 276u);
  EXPECT_EQ(U32(v, 12), 208u);
  EXPECT_EQ(U32(v, 24), 274u);
  EXPECT_EQ(HexV(v, 84), Octets({
                             "C0 DE 07 00 00 00 00",
                             // counts: 1 local, 1 global; min = max = 1; flags: globals follow
                             "FA FA 01 00 00 00 00 00 01 00 00 00 00 00 01 01 01 AE AE",
                             // a: name cell (110), standard name cell (118), 4 bytes, parameter 0
                             kZEROS_8, kZEROS_8, "00 00 00 00", "00 00",
                             "17 00 00 00 00 00 00 00 00 08 00", kLISTE_ATTRIBUTS_VIDE,
                             "AD AD",
                             // g: identifier 7, name cell (163), standard name cell (171), no parameter
                             "07 00", kZEROS_8, kZEROS_8, "FF FF",
                             "17 00 00 00 00 00 00 00 00 0C 00", kLISTE_ATTRIBUTS_VIDE,
                             "DA DA",
                             "02 00 00 20 1C 00 00 00 54 00 00 00",  // "T"
                             "02 00 00 20 6E 00 00 00 61 00 00 00",  // "a"
                             "02 00 00 20 76 00 00 00 41 00 00 00",  // "A"
                             "02 00 00 20 A3 00 00 00 67 00 00 00",  // "g"
                             "02 00 00 20 AB 00 00 00 47 00 00 00",  // "G"
                             "00 00 00 FF", "C0 1B",
                         }));
}

TEST(Assembleur, TypesOfVariablesAreTheMachinesTypeElements) {
  struct {
    const char* pszType;
    const char* pszElement;
  } const tabCas[] = {
      {"I4", "08 00"},
      {"DSTRW", "10 00"},
      {"DSTRW/20", "4F 00 14 00 00 00"},  // a fixed Unicode string
      {"DSTRA/8", "4E 00 08 00 00 00"},
      {"BIN/16", "4D 00 10 00 00 00"},
      {"DECIMAL/0x2606", "0D 00 06 26 00 00"},
      {"31", "1F 00"},
  };
  for (const auto& cas : tabCas) {
    // Code version 399: no standard name, no attribute list; the entry ends the section.
    const std::vector<u8> v =
        Traitement(std::string(".traitement \"\" version=399\n.locale x ") + cas.pszType + " drapeaux=3\n");
    const u32 nSection = U32(v, 4);
    const std::size_t nEntree = nSection + 6 + 19;  // after the descriptor section's fixed part
    const std::size_t nL = nEntree + 4 + 4 + 2;
    EXPECT_EQ(HexV(v, nL + 4, U32(v, nL)), std::string("00 00 00 00 03 ") + cas.pszElement) << cas.pszType;
  }
}

TEST(Assembleur, FourByteCellsAndEightBitStringsBelowVersion400) {
  const std::vector<u8> v = Traitement(".traitement P version=399\n.locale n I4\n  Leave\n");
  ASSERT_EQ(v.size(), 141u);
  EXPECT_EQ(HexV(v, 0, 32), Octets({"B1 0C 8F 01", "48 00 00 00", "00 00 00 00", "79 00 00 00",
                                    "00 00 00 00 00 00 00 00", "8B 00 00 00", "00 00 00 00"}));
  EXPECT_EQ(HexV(v, 72), Octets({
                             "C0 DE 07 00 00 00 00",
                             "FA FA 01 00 00 00 00 00 00 00 00 00 00 00 00 00 00 AE AE",
                             // n: a 4-byte name cell, no standard name, 4 bytes, no parameter
                             "00 00 00 00", "00 00 00 00", "FF FF", "07 00 00 00 00 00 00 00 00 08 00",
                             "AD AD",
                             "DA DA",
                             "01 00 1C 00 00 00 50",  // "P" in Windows-1252, used at 28
                             "01 00 62 00 00 00 6E",  // "n", used at 98
                             "AD AD", "C0 1B",
                         }));
}

TEST(Assembleur, StringsOfVersion510AndTheirChains) {
  const std::vector<u8> v =
      Traitement(".traitement \"\" version=510\n  PushStrW \"ab\"\n  PushStrA \"ab\"\n  PushStrW \"ab\"\n  Leave\n");
  // Cells at 91, 100 and 109: the first wide use holds the next one's offset,
  // the last holds 0; the 8-bit text is an entry of its own.
  EXPECT_EQ(HexV(v, 90, 28), Octets({"09 6D 00 00 00 00 00 00 00", "E0 00 00 00 00 00 00 00 00",
                                     "09 00 00 00 00 00 00 00 00", "00"}));
  EXPECT_EQ(HexV(v, U32(v, 12)), Octets({
                                     "DA DA",
                                     "06 00 5B 00 00 00 61 00 62 00 00 00",  // UTF-16 with its zero unit
                                     "03 00 64 00 00 00 61 62 00",           // 8-bit text with its zero byte
                                     "AD AD", "C0 1B",
                                 }));
  EXPECT_EQ(HexV(v, 28, 8), kZEROS_8) << "an empty name is an empty cell";
}

TEST(Assembleur, StringEntriesFrom512AreRoundedToFourBytes) {
  const std::vector<u8> v = Traitement(".traitement \"\" version=512\n  PushStrA \"abcd\"\n  PushStrW \"z\"\n  Leave\n");
  const u32 nChaines = U32(v, 12);
  // Data of 5 bytes: the next entry starts 8 + 8 bytes further.
  EXPECT_EQ(HexV(v, nChaines), Octets({
                                   "DA DA",
                                   "05 00 00 00 5B 00 00 00 61 62 63 64 00 00 00 00",
                                   "02 00 00 20 64 00 00 00 7A 00 00 00",
                                   "00 00 00 FF", "C0 1B",
                               }));
}

TEST(Assembleur, OperandsInTheirOrderAndWidth) {
  struct {
    const char* pszLigne;
    unsigned int nVersion;
    const char* pszCode;
  } const tabCas[] = {
      {"PushInt -1", 600, "A3 FF FF FF FF"},
      {"PushInt 0x12345678", 600, "A3 78 56 34 12"},
      {"Inst_PushVoid", 600, "0B"},
      {"MoveVarLoc 1, 2", 600, "9A 01 00 02 00"},
      {"Duplique 3", 600, "F6 03"},
      {"FindVarLoc 7 3", 600, "40 07 00 00 00 03 00"},
      {"JumpOut 0x00010002 0", 600, "79 02 00 01 00 00 00 00 00"},
      {"InstructionBlocSur 1 0", 600, "83 01 00 00 00 00"},
      {"PrepareMulti 0x91 0x8E", 600, "F1 91 8E"},
      {"Dans 3", 600, "F7 03 00 00 00"},
      {"AddI4", 600, "86"},
      {"EquI4_If 2", 600, "C1 02 00 00 00"},
      {"InstructionSpecial b:0x57 b:2 b:1", 600, "07 57 02 01"},
      {"InitVar b:34 w:1 d:5", 600, "54 22 01 00 05 00 00 00"},
      {"PushValEx w:28 w:0 d:2 b:0xAA b:0xBB", 600, "4B 1C 00 00 00 02 00 00 00 AA BB"},
      {"StopInst b:1 d:0", 600, "F0 01 00 00 00 00"},
      {"AppelProcDirect q:0x1122334455667788 d:1", 600, "5A 88 77 66 55 44 33 22 11 01 00 00 00"},
      {"C20_PushMembreInstance_TD_MP t:DSTRW/20 w:3", 600, "5D 10 00 14 00 00 00 00 00 00 00 03 00"},
      {".octets E2 FF", 600, "E2 FF"},
      // The same opcode is an instruction of the older generation.
      {"C10_FirstCallMethInstance32 d:1", 509, "E2 01 00 00 00"},
      {"C14_InitVarLoc 4", 509, "64 04 00"},
      {"PushVarLoc 2", 102, "9D 02 00"},
  };
  for (const auto& cas : tabCas) EXPECT_EQ(Code(cas.pszLigne, cas.nVersion), cas.pszCode) << cas.pszLigne;
}

TEST(Assembleur, LocalsByName) {
  EXPECT_EQ(Code(".locale a I4\n.locale -\n.locale b R8\n  PushVarLoc b\n  StoVarLoc a"), "9D 02 00 9E 00 00");
}

TEST(Assembleur, JumpsCountFromTheEndOfTheirOffset) {
  EXPECT_EQ(Code("debut:\n  Jump fin\n  Jump debut\nfin: JumpTo 9 fin\n  Leave"),
            Octets({"14 05 00 00 00", "14 F6 FF FF FF", "78 09 00 00 00 F7 FF FF FF", "00"}));
  // A label at the end of the code.
  EXPECT_EQ(Code("  If fin\n  Leave\nfin:"), "15 01 00 00 00 00");
}

TEST(Assembleur, HandlerOffsetsAndHeaderFields) {
  const std::vector<u8> v = Traitement(
      ".traitement T erreur=e fin=f exception=x ressource=0x0102030405060708 nommes=2\n"
      "  Leave\ne: Leave\nx: PushInt 1\nf: Leave\n");
  EXPECT_EQ(HexV(v, 48, 8), "08 07 06 05 04 03 02 01");
  EXPECT_EQ(U32(v, 60), 7u);  // end
  EXPECT_EQ(U32(v, 64), 1u);  // error
  EXPECT_EQ(U32(v, 68), 2u);  // exception
  EXPECT_EQ(U32(v, 80), 2u);  // named-parameter slots
  // Code versions outside the machine's range are written as given.
  EXPECT_EQ(HexV(Traitement(".traitement T version=601\n"), 0, 4), "B1 0C 59 02");
  EXPECT_EQ(HexV(Traitement(".traitement T version=99\n"), 0, 4), "B1 0C 63 00");
}

TEST(Assembleur, InternalProceduresFollowTheirSectionEachAfterItsRecord) {
  const std::vector<u8> v = Traitement(
      ".traitement T\n  Leave\n.interne I1\n.parametre a I4\n  PushInt 1\n.interne I2\n  Leave\n");
  const u32 nSection = U32(v, 76);
  ASSERT_NE(nSection, 0u);
  EXPECT_EQ(HexV(v, nSection, 6), "FF D3 02 00 00 00");  // marker, two procedures
  const u32 nRecord1 = U32(v, nSection + 6);
  const u32 nRecord2 = U32(v, nSection + 10);
  EXPECT_EQ(nRecord1, nSection + 14);
  // Each record: distance 12 (the treatment follows), 0, default line 0;
  // then a whole treatment.
  EXPECT_EQ(HexV(v, nRecord1, 12), "0C 00 00 00 00 00 00 00 00 00 00 00");
  EXPECT_EQ(HexV(v, nRecord1 + 12, 4), "B1 0C 58 02");
  const std::vector<u8> vI1 = Traitement(".traitement I1\n.parametre a I4\n  PushInt 1\n");
  EXPECT_EQ(HexV(v, nRecord1 + 12, vI1.size()), HexV(vI1));
  EXPECT_EQ(nRecord2, nRecord1 + 12 + vI1.size());
  EXPECT_EQ(HexV(v, nRecord2, 4), "0C 00 00 00");
  EXPECT_EQ(U32(v, nRecord2 + 12), U32(Traitement(".traitement I2\n  Leave\n"), 0));
  // Without internal procedures the header's field stays 0.
  EXPECT_EQ(U32(Traitement(".traitement T\n  Leave\n"), 76), 0u);
  // A local's name in an internal procedure is one of its own locals (its
  // index there), never the parent's.
  std::vector<u8> w;
  assembleur::STErreurAsm st;
  EXPECT_TRUE(assembleur::bAssembleBloc(
      ".traitement T\n.locale p I4\n.locale q I4\n  Leave\n.interne I\n.parametre a I4\n  PushVarLocI4 a\n  Return\n", w,
      &st))
      << st.sMessage;
  EXPECT_FALSE(assembleur::bAssembleBloc(
      ".traitement T\n.locale p I4\n  Leave\n.interne I\n.parametre a I4\n  PushVarLocI4 p\n  Return\n", w, &st));
  EXPECT_NE(st.sMessage.find("unknown local \"p\""), std::string::npos) << st.sMessage;
}

TEST(Assembleur, TheTableOfDirectReferences) {
  // From 400 each entry is five words: its kind, then each operand in an
  // 8-byte cell (a name: a place of the text's chain; a number: its value).
  std::vector<u8> v = Traitement(".traitement T\n.direct 3 \"G\"\n.direct 8 2 \"RUB\"\n");
  u32 nSection = U32(v, 20);
  EXPECT_EQ(HexV(v, nSection, 4 + 2 * 20), Octets({"CA D1 02 00",
                                                    "03 00 00 00", kZEROS_8, kZEROS_8,
                                                    "08 00 00 00", "02 00 00 00 00 00 00 00", kZEROS_8}));
  // The texts' entries name those cells as the first places of their chains.
  const std::string sChaines = HexV(v, U32(v, 12));
  const u32 nPlace = nSection + 8;
  const std::vector<u8> vPlace = {static_cast<u8>(nPlace), static_cast<u8>(nPlace >> 8), 0, 0};
  EXPECT_NE(sChaines.find(HexV(vPlace)), std::string::npos);
  // Before 400 the cells are 4 bytes: three words an entry.
  v = Traitement(".traitement T version=300\n.direct 7 \"V\" \"COL\"\n.direct 10 4 \"R\"\n");
  nSection = U32(v, 20);
  EXPECT_EQ(HexV(v, nSection, 4 + 2 * 12), Octets({"CA D1 02 00", "07 00 00 00 00 00 00 00 00 00 00 00",
                                                    "0A 00 00 00 04 00 00 00 00 00 00 00"}));
  // A count alone, as before: 44061 says that the treatment has no table.
  v = Traitement(".traitement T cache=44061\n");
  EXPECT_EQ(HexV(v, U32(v, 20), 4), "CA D1 1D AC");
}

TEST(Assembleur, ParameterCountsAndFlags) {
  const std::vector<u8> v = Traitement(".traitement T min=1 max=3 options=4\n.parametre a I4\n.parametre b I4\n");
  const u32 nDescripteurs = U32(v, 4) + U32(v, U32(v, 4) + 2);
  EXPECT_EQ(HexV(v, nDescripteurs + 14, 3), "01 03 04");
  // Parameters are numbered in their order.
  EXPECT_EQ(HexV(v, nDescripteurs + 19 + 20, 2), "00 00");
  EXPECT_EQ(HexV(v, nDescripteurs + 19 + 20 + 2 + 4 + 23 + 20, 2), "01 00");
}

TEST(Assembleur, StandardNames) {
  EXPECT_EQ(sNomStandard(L"été"), L"ETE");
  EXPECT_EQ(sNomStandard(L"Nom_2"), L"NOM_2");
  EXPECT_EQ(sNomStandard(L"Çà"), L"CA");
  // The standard name given replaces the computed one.
  const std::vector<u8> v = Traitement(".traitement \"\"\n.locale x I4 std=\"AUTRE\"\n");
  EXPECT_NE(HexV(v).find("0A 00 00 20 75 00 00 00 41 00 55 00 54 00 52 00 45 00 00 00"), std::string::npos);
}

constexpr const char* kDESCRIPTION_P_V8 =
    "3F 00 00 00"                          // marked section of 63 bytes
    " 01 00 00 00 00 00 00 00 00 00 00 00"  // object identifier 1, code identifier 0
    " FF CE 88 F1 0E 00 00 00 50 00 FE ED 98 E1"  // "P"
    " 00"                                  // no parent name
    " 00 00 00 00 84 00 00 00"             // code offset 0, size 132
    " 00 00 00 00 64 00 00 00 64 00 00 00 01 00 00 00 00 00 00 00"  // execution settings
    " 00 00 00 00";                        // flags

TEST(Assembleur, CodeBlockOfVersion8) {
  const std::string sTexte = ".traitement P\n  Leave\n";
  const std::vector<u8> v = Bloc(sTexte);
  const std::vector<u8> vCode = Traitement(sTexte);
  ASSERT_EQ(v.size(), 16u + 63u + vCode.size());
  EXPECT_EQ(HexV(v, 0, 16 + 63), Octets({"C0 DE 08 00", "00 00 00 00", "01 00 00 00", "3F 00 00 00", kDESCRIPTION_P_V8}));
  EXPECT_EQ(HexV(v, 16 + 63), HexV(vCode));
}

TEST(Assembleur, CodeBlockHeadersByVersion) {
  const std::string sCorps = ".traitement P\n  Leave\n";
  // Version 6: 12-byte header, no element word, descriptions not marked, no settings.
  std::vector<u8> v = Bloc(".bloc version=6 element=9\n" + sCorps);
  EXPECT_EQ(HexV(v, 0, 12 + 35), Octets({"C0 DE 06 00", "01 00 00 00", "23 00 00 00",
                                         "01 00 00 00 00 00 00 00 00 00 00 00",
                                         "FF CE 88 F1 0E 00 00 00 50 00 FE ED 98 E1", "00",
                                         "00 00 00 00 84 00 00 00"}));
  EXPECT_EQ(HexV(v, 12 + 35, 2), "B1 0C");
  // Version 9: an empty code information block before the code area.
  v = Bloc(".bloc version=9 element=0x11223344\n" + sCorps);
  EXPECT_EQ(HexV(v, 0, 16), "C0 DE 09 00 44 33 22 11 01 00 00 00 3F 00 00 00");
  EXPECT_EQ(HexV(v, 16 + 63, 6), "00 00 00 00 B1 0C");
  // Version 11: the header length 18, then the element word.
  v = Bloc(".bloc version=11 element=5\n" + sCorps);
  EXPECT_EQ(HexV(v, 0, 18), "C0 DE 0B 00 12 00 05 00 00 00 01 00 00 00 47 00 00 00");
  EXPECT_EQ(HexV(v, 18 + 63, 8), "00 00 00 00 00 00 00 00") << "extra byte count and reserved word";
  EXPECT_EQ(HexV(v, 18 + 0x47, 6), "00 00 00 00 B1 0C");
}

// The code information block is the machine's own writer's: its header
// (header size, version 3, read from version 1), then the name, the number and the
// types, before the code area.
TEST(Assembleur, CodeInformationOfTheBlock) {
  const std::string sCorps = ".traitement P\n  Leave\n";
  const std::vector<u8> vSans = Bloc(".bloc version=9\n" + sCorps);
  const std::vector<u8> v = Bloc(".bloc version=9\n.information nom=\"Élément\" numero=7\n"
                                 ".enumeration Jour Lundi Mardi\n.combinaison Droits Lire Ecrire\n" + sCorps);
  const u32 nTaille = U32(v, 16 + 63);
  ASSERT_GT(nTaille, 12u);
  ASSERT_EQ(v.size(), vSans.size() + nTaille);
  EXPECT_EQ(HexV(v, 16 + 63 + 4, 12), "0C 00 00 00 03 00 00 00 01 00 00 00");
  EXPECT_EQ(HexV(v, 16 + 67 + nTaille), HexV(vSans, 16 + 67)) << "the code area follows unchanged";
  // .information alone writes the name and number without types.
  const std::vector<u8> vNom = Bloc(".bloc version=9\n.information numero=2\n" + sCorps);
  EXPECT_GT(U32(vNom, 16 + 63), 12u);
}

TEST(Assembleur, ExecutionSettingsOfLaterBlockVersions) {
  const std::string sCorps = ".traitement P\n  Leave\n";
  // Version 16: a sixth setting; above 17: the settings in a marked section.
  std::vector<u8> v = Bloc(".bloc version=16\n" + sCorps);
  EXPECT_EQ(HexV(v, 18 + 39, 24), "00 00 00 00 64 00 00 00 64 00 00 00 01 00 00 00 00 00 00 00 80 FC 0A 00");
  EXPECT_EQ(U32(v, 14), 109u);
  EXPECT_EQ(HexV(v, 18 + 109 - 16, 16), kLISTE_ATTRIBUTS_VIDE);
  v = Bloc(".bloc version=18\n" + sCorps);
  EXPECT_EQ(HexV(v, 18 + 39, 24), "18 00 00 00 00 00 00 00 64 00 00 00 64 00 00 00 01 00 00 00 00 00 00 00");
}

TEST(Assembleur, TreatmentsSideBySideInTheCodeArea) {
  const std::string sTexte =
      ".traitement Proc objet=0x0102030405060708 code=1 parent=Ens drapeaux=0x80000\n  Leave\n"
      ".traitement Proc objet=0x0102030405060708 code=2 taille=0\n  PushInt 1\n  Return\n";
  const std::vector<u8> v = Bloc(sTexte);
  std::vector<u8> v0, v1;
  STErreurAsm err;
  ASSERT_TRUE(bAssembleTraitement(sTexte, v0, &err, 0));
  ASSERT_TRUE(bAssembleTraitement(sTexte, v1, &err, 1));
  const u32 nD = U32(v, 12);
  EXPECT_EQ(HexV(v, 16 + nD), HexV(v0) + " " + HexV(v1));
  // First description: identifiers, names, offset 0 and the flags.
  EXPECT_EQ(HexV(v, 20, 12), "08 07 06 05 04 03 02 01 01 00 00 00");
  const std::string sDescriptions = HexV(v, 16, nD);
  EXPECT_NE(sDescriptions.find("45 6E 73 00"), std::string::npos) << "the parent name";
  EXPECT_NE(sDescriptions.find("01 00 00 00 00 00 00 00 00 00 08 00"), std::string::npos)
      << "settings end, then the flags 0x80000";
  // Second description: placed after the first treatment, its code size replaced by 0.
  const u32 nOffset = static_cast<u32>(v0.size());
  EXPECT_NE(sDescriptions.find(Hex(&nOffset, 4) + " 00 00 00 00"), std::string::npos);
}

TEST(Assembleur, EveryKnownLayoutNamesAnInstruction) {
  int n = 0;
  const STSignatureAsm* p = pGetSignatures(&n);
  ASSERT_GT(n, 100);
  for (int i = 0; i < n; ++i) {
    const bool bTrouve = nChercheOpcode(GENERATION_17_N, p[i].pszNom) >= 0 ||
                         nChercheOpcode(GENERATION_8_16, p[i].pszNom) >= 0 ||
                         nChercheOpcode(GENERATION_7, p[i].pszNom) >= 0;
    EXPECT_TRUE(bTrouve) << p[i].pszNom;
    for (const char* psz = p[i].pszGenres; *psz != '\0'; ++psz) EXPECT_GT(nTailleOperande(*psz, 600), 0) << p[i].pszNom;
  }
}

}  // namespace
}  // namespace vj::assembleur

namespace vj::assembleur {
namespace {

// The description of the first local of a treatment whose code is one byte.
std::vector<u8> DescriptionPremiereLocale(const std::vector<u8>& v) {
  const std::size_t nEntree = U32(v, 4) + 7 + 19;
  const std::size_t nDescription = nEntree + 8 + 8 + 4 + 2;
  return std::vector<u8>(v.begin() + static_cast<long>(nDescription) + 4,
                         v.begin() + static_cast<long>(nDescription) + 4 + U32(v, nDescription));
}

TEST(Assembleur, ARecordVariableNamesTheEnginesRecordTypeAndItsDescriptionAsEntry2) {
  const std::vector<u8> v = Traitement(".traitement T\n.locale r ENREGISTREMENT description=Client\n  Leave\n");
  const std::vector<u8> vDescription = DescriptionPremiereLocale(v);
  const std::string sDescription(vDescription.begin(), vDescription.end());
  // The flags, the object type, the type as the engine's component names it.
  EXPECT_EQ(HexV(vDescription, 0, 7), "00 00 00 00 00 6F 00");
  EXPECT_NE(sDescription.find("+:007:7:QB:Enregistrement"), std::string::npos) << HexV(vDescription);
  // The attribute list after the type: entry 2 holds the description name.
  const std::size_t nListe = sDescription.find("Enregistrement") + sizeof("Enregistrement") + 4;
  CVJBufferMark clBuffer;
  clBuffer.SetAll(vDescription.data() + nListe, static_cast<unsigned long>(vDescription.size() - nListe));
  clBuffer.Seek(0, CVJBuffer::BUFFER_SEEK_DEBUT);
  CListeAttributCommun clListe;
  ASSERT_TRUE(clListe.bDeserialise(clBuffer)) << HexV(vDescription);
  const CAttributCommun* pcl = clListe.pclCherche(static_cast<IAttributExtension::ETypeAttribut>(2));
  ASSERT_NE(pcl, nullptr);
  EXPECT_STREQ(pcl->vpszGetValeur(), L"Client");
  // A generic Record: no attribute.
  const std::vector<u8> vGenerique =
      DescriptionPremiereLocale(Traitement(".traitement T\n.locale r ENREGISTREMENT\n  Leave\n"));
  EXPECT_EQ(HexV(vGenerique, vGenerique.size() - 16), kLISTE_ATTRIBUTS_VIDE);
  STErreurAsm err;
  std::vector<u8> vRefuse;
  EXPECT_FALSE(bAssembleTraitement(".traitement T\n.locale r I4 description=Client\n", vRefuse, &err));
}

}  // namespace
}  // namespace vj::assembleur
