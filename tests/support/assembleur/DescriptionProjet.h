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

// The project description: a set record (version 317 or later, inner
// version nVersion) whose coded part holds, after the set's part, the
// common part's extension (from 336) and the project's own record, item by
// item as vm/project/CInfoProjet.cpp lists them. Fields not given here are
// written with their start values.
struct STComposantEcrit {
  std::wstring sVJI{};
  std::wstring sNom{};
  std::wstring sVJK{};
  u32 nMode = 0;
  u64 qwId = 0;
  u32 bActif = 1;
};
struct STEntreePlateformeEcrite {
  std::string sBloc{};          // a platform block (sPlateforme); empty: length 0
  std::wstring sFenetre{};
  std::wstring sComposant{};
};
// An internal component embedded in the project's record: a whole set
// record (not coded: it lies in the project's decoded bytes) with its
// common extension and its name.
struct STComposantEmbarque {
  u32 nVersionInterne = 384;
  std::vector<STElementEcrit> tabElements{};
  std::wstring sRepertoire{};   // relative to the project's directory
  std::wstring sAnalyse{};
  std::wstring sNom{};
  u32 bContexteIndependant = 0;
  // A chain of that many internal components below this one, each the one
  // child of the one before ("CI_1", "CI_2" ...; written without recursion,
  // so that any depth can be written).
  u32 nImbriques = 0;
};
std::string sComposantEmbarque(const STComposantEmbarque& st);

struct STProjetEcrit {
  u32 nVersion = 384;
  std::wstring sAnalyse{};                        // of the common extension (from 336)
  std::vector<STComposantEmbarque> tabComposantsEmbarques{};  // from 339
  std::vector<STElementEcrit> tabElements{};
  std::wstring sPremiereFenetre{};
  std::wstring sComposantPremiereFenetre{};
  u32 nLangue = 1;
  u32 nModeTessaro = 0;
  u32 dwMotOptions = 0;
  std::vector<STComposantEcrit> tabComposants{};
  std::vector<u32> tabLangues{};
  std::vector<std::string> tabInfoLangues{};  // language records (sLangue)
  u32 nOptionC = 0;
  std::vector<std::pair<std::wstring, u32>> tabAides{};
  u32 bAssistanceAutoQB = 1;
  u32 bCreationAuto = 1;
  u32 nOptionK = 1;
  std::vector<std::pair<std::wstring, std::wstring>> tabComposantsInternes{};  // name, file
  std::vector<STEntreePlateformeEcrite> tabPlateformes{};
  std::vector<u32> tabJeuOptions{};           // the stored option set (0 or 1 element)
  u32 nModeCompatible = 0;
  u32 eExtensionPages = 2;
  u32 nValeur5 = 0;
  u32 bNationAutomatique = 0;
  u32 eEditionAExec = 0;
  u32 bUniteMultiplateforme = 0;
  std::string sApres{};                       // bytes after the record
};
std::string sProjet(const STProjetEcrit& st);

// A project description below version 317: the version word, then (coded
// from byte 2 from version 15 on) the old layout of
// vm/project/CInfoProjetAncien.cpp. Elements carry their logical name,
// physical name, type, struck-out flag and id; from 272 each gets a
// supplement with its first word and execution flag.
struct STProjetAncienEcrit {
  u32 nVersion = 316;
  std::vector<STElementEcrit> tabElements{};
  std::vector<std::pair<std::wstring, u32>> tabAutres{};  // path, in-library flag
  std::wstring sPremiereFenetre{};
  std::wstring sTexte{};        // the multilingual text's French text
  u32 nLangue = 1;
  u32 nModeTessaro = 0;
  std::wstring sMotDePasse = L"secret";
  u32 dwMotOptions = 0;
  u32 nOptionC = 0;
  std::vector<std::pair<std::wstring, u32>> tabAides{};
  std::vector<STComposantEcrit> tabComposants{};
};
std::string sProjetAncien(const STProjetAncienEcrit& st);

}  // namespace vj::test
