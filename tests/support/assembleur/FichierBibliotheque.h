// A writer of compiled library files for tests: the exact layout the reader
// takes (vm/library/FormatVJL.h), any format version, with an empty version
// block (L1 = 0: nothing packed or enciphered) or a coded one, and a plain
// (below format 7) or coded index block. Coded blocks use the library block
// password of FormatVJL.h, the one place that holds it.
//
//   test::CFichierBibliotheque f;
//   f.nFormat = 6;
//   f.Ajoute({.sNomLogique = L"FEN", .nType = 2, .tabLangues = {{1, "abc"}}});
//   f.bEcrit("/tmp/x/LIB.VJL");
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "util/platform/VJTypes.h"

namespace vj::test {

struct STElementBibliotheque {
  std::wstring sNomLogique{};
  std::wstring sNomPhysique{};
  u32 nType = 2;
  u32 nFlags = 0;
  std::vector<std::pair<u32, std::string>> tabLangues{};     // language, bytes (stored as given)
  std::vector<std::pair<u32, std::string>> tabRessources{};
  u64 nIdRessource = ~0ull;
  std::string sCode{};
  std::string sDesc{};
  std::wstring sEnsemble{};
  // An element kept outside the library (flag 0x4000, from format 704): the
  // file's name for execution and the kind of that name (0 as it stands).
  std::wstring sNomExterne{};
  u32 nTypeNomExterne = 0;
  // Added (modulo 2^64) to the offsets written for the language parts and
  // for the code part: a damaged entry, whose parts point elsewhere.
  u64 nDecaleLangues = 0;
  u64 nDecaleCode = 0;
};

class CFichierBibliotheque {
 public:
  u32 nFormat = 6;
  u32 nFlags = 0;
  bool bBlocVersion = false;  // false: L1 = 0
  // Version block fields (written up to the format).
  std::wstring sNomComposant, sSociete, sCopyright, sVersion, sDescription;
  std::wstring sVersionCompatible{};  // the oldest version the file stays compatible with (format 10 on)
  std::string sBlocComposants{};  // the used-component description block
  u32 nBuild = 2100;
  u64 nIdBuild = 1;
  u32 nNumeroPatch = 0;
  std::wstring sGUID{};
  u32 nLanguePrincipale = 1;
  std::vector<u32> tabLangues{};
  std::vector<STElementBibliotheque> tabElements{};
  // The link block (from format 801), plain: written packed and enciphered
  // under the link password (sBlocLink below makes one).
  std::string sBlocLink{};
  // Bytes written as they are in place of the index count (tests of damage).
  bool bCompteForce = false;
  u32 nCompteForce = 0;

  void Ajoute(STElementBibliotheque st) { tabElements.push_back(std::move(st)); }
  // A part stored packed and enciphered, as entry flags 6 and 7 say.
  static std::string sPartieCodee(const std::string& s);
  // The whole file.
  std::string sOctets() const;
  bool bEcrit(const std::string& sChemin) const;
};

// A used-component description block (table version 3).
struct STDescEcrite {
  std::wstring sNom{};
  std::wstring sChemin{};
  std::wstring sVersion{};
  u32 nValeur = 0;
  u32 nFlags = 0;
  std::wstring sGUID{};
  std::string sSurplus{};  // bytes after the fields, inside the record
  int nLongueurForcee = -1;  // a record length written as given
};
std::string sBlocComposants(u32 nVersion, const std::vector<STDescEcrite>& tab);

// A link of a link block: its kind (1 enumeration, 2 combination), the
// type's name and component, the member names of its data, and bytes a
// newer writer would add at the end of its section.
struct STLinkEcrit {
  u32 nType = 1;
  std::wstring sNom{};
  std::wstring sComposante{};
  std::vector<std::wstring> tabMembres{};
  std::string sSurplus{};
};
// A link block, plain (the layout of vm/context/CDynamicLinker.h); a link
// count written as given when nCompteForce is not -1.
std::string sBlocLink(u32 nVersion, u32 nEntete, const std::vector<STLinkEcrit>& tab, int nCompteForce = -1);

}  // namespace vj::test

namespace vj::test {

// The list of external library files a project names: u32 0, u32 count,
// then {u32 0, string} per name, packed and enciphered as the library
// blocks are.
std::string sListeVJLExterne(const std::vector<std::wstring>& tab);

}  // namespace vj::test
