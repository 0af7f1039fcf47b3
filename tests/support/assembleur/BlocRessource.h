// The writer of an element's multilingual resource block (the layout of
// vm/context/FormatRessource.h), for the tests that load resources: any
// block version, plain (below 4) or packed and enciphered (from 4). Put the
// bytes in an element's resource part (FichierBibliotheque.h) or hand them
// to a resource manager directly.
//
//   test::STBlocRessourceEcrit b;
//   b.nVersion = 7;
//   b.nPremier = 100;
//   b.tabTextes = {{100, L"Bonjour"}, {101, L"Salut"}};
//   b.nMax = 101;
//   std::string s = test::sBlocRessource(b);
#pragma once

#include <string>
#include <vector>

#include "util/platform/VJTypes.h"

namespace vj::test {

struct STTexteRessource {
  u32 nNumero;
  std::wstring sTexte;
  i64 nLongueur = -1;  // the length written (-1: the text's)
};

struct STBlocRessourceEcrit {
  u32 nVersion = 7;
  u32 nSousVersion = 7;         // from version 5
  u64 nIdentifiant = 0x1122334455667788ull;
  u32 nPremier = 0;             // from version 2
  u32 nMax = 0;
  u32 nLocale = 0;              // from version 7
  std::vector<STTexteRessource> tabTextes{};
  i64 nTotal = -1;              // total characters (-1: the texts' with their terminators)
  i64 nCompte = -1;             // text count written (-1: the texts')
};

std::string sBlocRessource(const STBlocRessourceEcrit& st);

}  // namespace vj::test
