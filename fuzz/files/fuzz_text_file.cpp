// Reads any bytes as a stored text: the byte-order-mark loader, and the line
// readers of the streams (8-bit and wide, both line-end modes) over a memory
// stream holding the bytes. The first byte chooses the line buffer's room
// (low six bits, plus one) and the mode (bit 6). Every line must fit its
// buffer, terminated, and the readers must reach the end. In the mode where
// only CR LF ends a line, a text without NUL read through a buffer that
// holds it whole gives the pieces between its CR LF pairs, whatever the
// blocks' seams.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <cwchar>
#include <string>
#include <vector>

#include "fuzz/FuzzVerifie.h"
#include "util/errors/ModuleInfo.h"
#include "util/files/CDiskFileNoms.h"
#include "util/files/CMemoryStream.h"
#include "util/strings/CStrMemAlloc.h"

using namespace vj;

namespace {

template <typename T>
void LitLignes(std::vector<u8>& octets, std::size_t nPlace, u32 nFlags) {
  CMemoryStream cl;
  cl.xAssociate(octets.empty() ? nullptr : octets.data(), static_cast<u32>(octets.size()));
  cl.xOpen(nullptr, IXStream::ACCESS_LECTURE, IXStream::SHARE_AUCUN, IXStream::CREATE_OUVRE, IXStream::FLAG_AUCUN,
           nullptr);
  std::vector<T> ligne(nPlace);
  signed char bCoupe = 0;
  i64 nAvant = -1;
  int nSansProgres = 0;
  while (cl.xbReadLine(ligne.data(), nPlace, &bCoupe, nFlags)) {
    std::size_t n = 0;
    while (n < nPlace && ligne[n] != T(0)) ++n;
    if (n >= nPlace) __builtin_trap();  // not terminated within the buffer
    if (bCoupe && n != nPlace - 1) __builtin_trap();
    const i64 nPosition = cl.oGetOffset();
    if (nPosition < nAvant || nPosition > static_cast<i64>(octets.size())) __builtin_trap();
    // A one-character buffer cannot progress on a non-empty line.
    nSansProgres = nPosition == nAvant ? nSansProgres + 1 : 0;
    if (nSansProgres > 2) {
      if (nPlace > 1) __builtin_trap();
      break;
    }
    nAvant = nPosition;
  }
}

// The lines of a text without NUL where only CR LF ends a line: the pieces
// between the pairs, the last one only when it is not empty.
void VerifieLignesCRLF(const std::vector<u8>& octets) {
  if (!octets.empty() && std::memchr(octets.data(), 0, octets.size()) != nullptr) return;
  std::vector<std::string> attendu;
  const std::string s(octets.begin(), octets.end());
  std::size_t i = 0;
  for (std::size_t j; (j = s.find("\r\n", i)) != std::string::npos; i = j + 2) attendu.push_back(s.substr(i, j - i));
  if (i < s.size()) attendu.push_back(s.substr(i));
  std::vector<u8> copie(octets);
  CMemoryStream cl;
  cl.xAssociate(copie.empty() ? nullptr : copie.data(), static_cast<u32>(copie.size()));
  cl.xOpen(nullptr, IXStream::ACCESS_LECTURE, IXStream::SHARE_AUCUN, IXStream::CREATE_OUVRE, IXStream::FLAG_AUCUN,
           nullptr);
  std::vector<char> ligne(s.size() + 1);
  signed char bCoupe = 0;
  std::size_t n = 0;
  while (cl.xbReadLine(ligne.data(), ligne.size(), &bCoupe, 1)) {
    if (n >= attendu.size() || bCoupe || attendu[n] != ligne.data()) __builtin_trap();
    ++n;
  }
  if (n != attendu.size()) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t nTaille) {
  fuzz::InstalleAllocateurChaines();
  if (nTaille < 1) return 0;
  const std::size_t nPlace = static_cast<std::size_t>(pData[0] & 0x3F) + 1;
  const u32 nFlags = (pData[0] >> 6) & 1;
  std::vector<u8> octets(pData + 1, pData + nTaille);

  LitLignes<char>(octets, nPlace, nFlags);
  LitLignes<wchar_t>(octets, nPlace, nFlags);
  if (nFlags != 0) VerifieLignesCRLF(octets);

  CXYString<wchar_t> clTexte;
  CDiskFileNoms::etxType eType = CDiskFileNoms::etxANSI;
  std::vector<u8> copie(octets);
  CDiskFileNoms::xChargeTexteBOMFromBuffer(clTexte, copie.empty() ? nullptr : copie.data(),
                                           static_cast<unsigned>(copie.size()), 1252, &eType);
  if (eType != CDiskFileNoms::etxANSI && eType != CDiskFileNoms::etxUTF8 && eType != CDiskFileNoms::etxUTF16) {
    __builtin_trap();
  }
  if (clTexte.nGetLongueur() > static_cast<int>(octets.size())) __builtin_trap();  // never more characters than bytes
  return 0;
}
