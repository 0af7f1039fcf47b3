// The image memo's one use of the dynamic value: its file as a binary value.
// Kept apart from CKLMemoImage.cpp because the dynamic value sits above the
// image memo (a value of type 30 holds one).
#include <memory>

#include "util/any/CAny.h"
#include "util/files/CDiskFileNoms.h"
#include "util/strings/CKLBIN.h"
#include "util/values/CKLMemoImage.h"

namespace vj {

CAny* CKLMemoImage::s_pclBinFromMemoImage(CKLMemoImage* pclMemo) {
  if (pclMemo == nullptr) return nullptr;
  const wchar_t* pszNom = pclMemo->pszGetNomImage();
  if (pszNom == nullptr || pszNom[0] == L'\0') return nullptr;
  CKLBIN clBin;
  CDiskFileNoms::xChargeFichier(clBin, pszNom);
  auto pclValeur = std::make_unique<CAny>();
  pclValeur->__SetType(28);
  pclValeur->pclGetKind()->SetValue(&clBin);  // shares the loaded bytes
  pclValeur->SetFlags(0);
  return pclValeur.release();
}

}  // namespace vj
