// The note kept while the records of a data file move, read back at the
// next open. Properties: played back or gone, no note is left; reported
// damaged, the note stays and the data file is as it was; played back, the
// data file is the note's bytes.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "db/table/CNoteEntete.h"
#include "fuzz/FuzzVerifie.h"

using namespace vj;
using fuzz::Verifie;

namespace {

std::string sFMN_Lit(const std::string& s) {
  std::ifstream f(s, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(f), {});
}

const std::string& sFMN_Dossier() {
  static const std::string s = fuzz::sDossierTemporaire("fuzz_move_note");
  return s;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t n) {
  const std::string sFic = sFMN_Dossier() + "/f.fic";
  const std::string sNote = sFic + ".hdr";
  const std::string sAvant(200, 'D');
  std::ofstream(sFic, std::ios::binary | std::ios::trunc) << sAvant;
  std::ofstream(sNote, std::ios::binary | std::ios::trunc).write(reinterpret_cast<const char*>(pData),
                                                                 static_cast<std::streamsize>(n));
  const std::wstring wFic(sFic.begin(), sFic.end());
  bool bEndommagee = false;
  const bool b = CNoteEntete::bReprend(wFic, &bEndommagee);
  const bool bNote = std::filesystem::exists(sNote);
  if (b) Verifie(!bNote && !bEndommagee);
  if (bEndommagee) Verifie(!b && bNote && sFMN_Lit(sFic) == sAvant);
  // Played back: the file holds the note's first and record bytes.
  const std::string sApres = sFMN_Lit(sFic);
  if (b && sApres != sAvant)
    Verifie(n >= 49 && sApres == std::string(reinterpret_cast<const char*>(pData) + 49, n - 49));
  std::filesystem::remove(sNote);
  return 0;
}
