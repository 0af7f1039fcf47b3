// The fixture writer of analysis files (README.md, "Analysis files"): from a
// short text of tables, links, connections and groups it builds the decoded
// content with the engine's own record and index-table writers, adds header,
// extension, counts and checksum, codes it and wraps it as part 1 of an
// element file.
#pragma once

#include <string>

#include "util/buffers/CSimpleBuffer.h"

namespace vj::test {

struct SErreurAnalyse {
  int nLigne = 0;
  std::string sMessage;
};

// The decoded content (checksum included) of the text.
bool bAssembleAnalyse(const std::string& sTexte, std::string* psDecode, SErreurAnalyse* pErr);
// Part 1 as stored, ready for CVJDANALYSE::xOuvreVJD from memory.
bool bAssembleAnalyseCodee(const std::string& sTexte, CSimpleBuffer* pclPartie, SErreurAnalyse* pErr);
// Decoded content to part 1 as stored: bytes 0-3 plain, the rest packed and
// enciphered with the analysis buffer password.
std::string CodeAnalyse(const std::string& sDecode);
// The checksum of offset 4 set again from the bytes that follow offset 8.
void CorrigeChecksum(std::string* psDecode);
// The whole element file (part 1 the coded content) written at a path.
bool bEcritFichierAnalyse(const std::string& sTexte, const std::wstring& sChemin, SErreurAnalyse* pErr);
void EcritFichierAnalyseCode(const std::string& sPartie1, const std::wstring& sChemin);

}  // namespace vj::test
