// The readers of element code files and class description files, and the
// name of an element's code file.
#include <cwchar>

#include "util/buffers/CSimpleBuffer.h"
#include "util/buffers/CVJBuffer.h"
#include "util/errors/CXError.h"
#include "util/files/CVJFile.h"
#include "vm/context/RechercheElement.h"
#include "vm/module/CXErrorModule0.h"
#include "vm/module/ErrorDef0.h"
#include "vm/startup/CMainVM.h"

namespace vj {

namespace {

// Reads element files from disk into caller buffers and builds the path of an element's code file.
// Both loaders open the file for shared reading, check sizes against the real file length and turn
// a thrown CXError into false. The code loader takes everything after the header, while the
// description loader walks length fields to reach one block and decodes it if needed.
constexpr u32 kTAILLE_MOTS_DESCRIPTION = 8;  // the two u32 after the header
constexpr u32 kTAILLE_LONGUEUR = 4;

void OuvreLecture(CVJFile& clFichier, const wchar_t* pszChemin) {
  clFichier.xOpen(pszChemin, CVJFile::FORMAT_AUCUN, IXStream::ACCESS_LECTURE, IXStream::SHARE_LECTURE,
                  IXStream::CREATE_OUVRE, IXStream::FLAG_AUCUN);
}

// Throws on a failed or short read, so callers need a surrounding catch for CXError.
u32 nLitU32(CVJFile& clFichier, i64 nOffset) {
  u8 aby[4] = {};
  u32 nLu = 0;
  if (!clFichier.bRead(nOffset, aby, 4, &nLu) || nLu != 4) {
    throw CXError(&gstMyModuleInfo0);
  }
  // Lowest byte first: 10 01 00 00 in hexadecimal gives 0x110, or 272. The casts come before the
  // shifts because a promoted u8 is a signed int, which a shift by 24 could overflow.
  return static_cast<u32>(aby[0]) | (static_cast<u32>(aby[1]) << 8) | (static_cast<u32>(aby[2]) << 16) |
         (static_cast<u32>(aby[3]) << 24);
}

}  // namespace

// A file holding just its header succeeds with an empty buffer. The error detail is dropped, as
// there is no parameter to return it.
bool CMainVM::s_bChargeBlocCodeFichier(const wchar_t* pszChemin, CSimpleBuffer* pclBuffer) {
  if (pszChemin == nullptr || pclBuffer == nullptr) return false;
  try {
    CVJFile clFichier(kTYPE_FICHIER_CODE);
    OuvreLecture(clFichier, pszChemin);
    const i64 nTaille = clFichier.xoGetSize();
    // A file shorter than its header holds no code block (never a negative size).
    if (nTaille < static_cast<i64>(CVJFile::kTAILLE_ENTETE) || nTaille - CVJFile::kTAILLE_ENTETE > 0x7FFFFFFF) {
      return false;
    }
    const auto n = static_cast<u32>(nTaille - CVJFile::kTAILLE_ENTETE);
    pclBuffer->SetSize(n);
    if (n == 0) return true;
    u32 nLu = 0;
    if (!clFichier.bRead(CVJFile::kTAILLE_ENTETE, pclBuffer->pGetData(), n, &nLu) || nLu != n) {
      // A partial block must not pass for code, so the buffer is emptied.
      pclBuffer->SetSize(0);
      return false;
    }
    return true;
  } catch (const CXError&) {
    return false;
  }
}

bool CMainVM::s_bChargeDescriptionClasse(const wchar_t* pszChemin, CSimpleBuffer* pclBuffer, CXError* pclErreur) {
  if (pszChemin == nullptr || pclBuffer == nullptr) return false;
  CVJFile clFichier(kTYPE_FICHIER_DESCRIPTION_CLASSE);
  try {
    OuvreLecture(clFichier, pszChemin);
    const i64 nTaille = clFichier.xoGetSize();
    i64 nPosition = clFichier.nGetTailleEntete();
    // Captures nPosition by reference, so each call tests the bytes left from the current
    // position. It has to precede each read or advance.
    auto Verifie = [&](i64 nBesoin) {
      if (nBesoin < 0 || nPosition + nBesoin > nTaille) {
        CXError cl(&gstMyModuleInfo0);
        cl.SetUserError(&gstMyModuleInfo0, ERR_VM_ELEMENT_ILLISIBLE, pszChemin);
        throw cl;
      }
    };
    Verifie(kTAILLE_MOTS_DESCRIPTION);
    const u32 nSaut = nLitU32(clFichier, nPosition + 4);
    nPosition += kTAILLE_MOTS_DESCRIPTION;
    // Widened to i64 first, since a large nSaut plus 4 would wrap in u32.
    Verifie(static_cast<i64>(nSaut) + kTAILLE_LONGUEUR);
    nPosition += static_cast<i64>(nSaut) + kTAILLE_LONGUEUR;
    Verifie(kTAILLE_LONGUEUR);
    // With a header of H bytes and nSaut = 10, the length is at H + 22 and the block starts at H +
    // 26.
    const u32 nLongueur = nLitU32(clFichier, nPosition);
    nPosition += kTAILLE_LONGUEUR;
    Verifie(nLongueur);
    CVJBuffer clVJ;
    clVJ.xSetAllFromFile(&clFichier, nLongueur, nPosition, nullptr);
    if (clVJ.bIsCoded() && !clVJ.__UncodeBuffer()) {
      CXError cl(&gstMyModuleInfo0);
      cl.SetUserError(&gstMyModuleInfo0, ERR_VM_ELEMENT_ILLISIBLE, pszChemin);
      throw cl;
    }
    // The size is taken after decoding, and the caller's buffer is untouched until then.
    pclBuffer->SetSize(static_cast<unsigned long>(clVJ.dwGetSize()));
    if (clVJ.dwGetSize() > 0) std::memcpy(pclBuffer->pGetData(), clVJ.pGetBuffer(), clVJ.dwGetSize());
    return true;
  } catch (const CXError& cl) {
    if (pclErreur != nullptr) pclErreur->Copy(cl);
    return false;
  }
}

// On failure strOut is left empty.
bool CMainVM::s_bNomFichierCode(const wchar_t* pszCheminElement, u32 nType, CTString& strOut) {
  strOut = L"";
  const wchar_t* pszCode = _s_pszGetExtensionCode(nType);
  if (pszCheminElement == nullptr || pszCode == nullptr || pszCode[0] == L'\0') return false;
  CTString strRepertoire, strNom;
  DecoupeChemin(pszCheminElement, strRepertoire, strNom);
  std::wstring sNom = strNom.pszGet();
  // Cuts at the last dot only: "a.b.c" becomes "a.b".
  if (const std::size_t n = sNom.find_last_of(L'.'); n != std::wstring::npos) sNom.resize(n);
  const wchar_t* pszObjet = CVJFile::s_pszGetExtensionObjet(nType);
  // No separator is added, so the directory part must bring its own.
  strOut.printf(L"%s%s%s%s", strRepertoire.pszGet(), sNom.c_str(), pszObjet != nullptr ? pszObjet : L"", pszCode);
  return true;
}

}  // namespace vj
