// Writers of the project description's records for tests: set records
// (plain below version 317, coded from byte 2 under the execution-part
// password of vm/project/FormatProjet.h from 317 on), stored platform blocks
// and language records, byte for byte as the readers in vm/project take them.
//
//   test::STEnsembleEcrit e;
//   e.nVersion = 318;
//   e.tabElements.push_back({.sNomLogique = L"FEN_A", .nType = 258});
//   std::string s = test::sEnsemble(e);
#pragma once

#include <string>
#include <vector>

#include "util/platform/VJTypes.h"

namespace vj::test {

struct STElementEcrit {
  std::wstring sNomLogique{};
  std::wstring sNomPhysique{};
  u32 nType = 2;
  u32 nVersion = 2;     // record version R
  u32 nExtension = 0;   // extension version E
  u32 bRaye = 0;
  u64 qwIdent = 0;
  u64 qwIdCompilation = 0;
  u32 bPublic = 1;
  bool bProjet = false;  // a project element record follows
};

struct STEnsembleEcrit {
  u32 nVersion = 318;   // V, in clear
  u32 nVersionInterne = 318;
  std::vector<STElementEcrit> tabElements{};
  std::wstring sRepertoire{};
  u32 dwMot = 0;
  std::vector<std::pair<std::wstring, u32>> tabAutres{};
  std::string sSuite{};  // bytes after the set's part, inside the coded part
};

std::string sEnsemble(const STEnsembleEcrit& st);

struct STPlateformeEcrite {
  u32 nType = 2;
  u32 nVersion = 17;
  std::wstring sNom{};
  u32 nId = 0;
  u32 nLargeur = 0, nHauteur = 0;
  u64 qwId = 0;
  u32 nDPI = 0;
  u32 nVersionGenre = 10;  // the kind part's version
};
std::string sPlateforme(const STPlateformeEcrite& st);

struct STLangueEcrite {
  u32 nVersion = 10;
  u32 nLangue = 1;
  u32 nAlphabet = 0;
  u32 nDecimalesNombre = 0, nNegatifNombre = 1;
  u32 nDecimalesMonnaie = 2, nPositifMonnaie = 0, nNegatifMonnaie = 1;
  u32 bDateWindows = 0;
  std::vector<std::pair<u32, std::wstring>> tabLibelles{};
};
std::string sLangue(const STLangueEcrite& st);

}  // namespace vj::test
