// JSON read into a Record value of the language, over the XML and JSON
// component's parser (xml/): a description RECORD {NAME text 10, AGE 4-byte
// integer, NOTES text 4 x 2, FIXED text 6 refusing null} with null support.
// Input: the JSON document.
// Properties: a document that is not an object is refused by the parser or
// left alone; reading an object either succeeds or fails with an error
// number (never an exception, never a crash); what was read writes as JSON,
// reads back into a new record, and that record writes the same text.
//
// Seeds: records written by the serialiser, with unknown members, nulls and
// arrays longer than the item (fuzz/corpus/fuzz_json_record).
#include <cstddef>
#include <cstdint>
#include <string>

#include "db/context/CKLRecord.h"
#include "db/items/CItem.h"
#include "db/module/CXErrorModule7.h"
#include "db/tables/CTableDesc.h"
#include "fuzz/FuzzVerifie.h"
#include "fuzz/db/FuzzTableImport.h"
#include "include/IElementJSON.h"
#include "include/IGenerateurJSON.h"
#include "include/IObjetJSON.h"
#include "xml/json/CContenuJSON.h"

using namespace vj;
using fuzz::FuzzXMLLieMachine;
using fuzz::Verifie;

namespace {

CTableDesc* pclFuzzDescriptionRecord() {
  static CTableDesc* s_pcl = [] {
    auto* pcl = new CTableDesc();
    pcl->m_sNomLogique = L"RECORD";
    pcl->pclAddItem(new CItem(L"NAME", CItem::TYPE_TEXTE, 10));
    pcl->pclAddItem(new CItem(L"AGE", 5, 4));
    pcl->pclAddItem(new CItem(L"NOTES", CItem::TYPE_TEXTE, 4, 2));
    CItem* pclFixe = pcl->pclAddItem(new CItem(L"FIXED", CItem::TYPE_TEXTE, 6));
    pclFixe->m_nOptions |= CItem::kOPTION_NULL_REFUSE;
    pcl->bSetNullSupported(true, nullptr);
    pcl->ReComputeRecordSize();
    pcl->dwAddRef();
    return pcl;
  }();
  return s_pcl;
}

// The record as JSON text; empty when the writer refused it.
std::string sFuzzEcrit(CKLRecord* pcl) {
  CContenuJSON cl;
  _CXErrorModule7 clErreur;
  IGenerateurJSON* pi = cl.vpiCreeGenerateur(&clErreur);
  Verifie(pi != nullptr);
  const bool b = pcl->bSerialiseJSON(pi, &clErreur);
  CXYString<char> s = pi->sGetDocument();
  pi->vRelease();
  Verifie(b || clErreur.nGetUserErrorCode() != 0);
  return b && s.pszGet() != nullptr ? s.pszGet() : "";
}

// Reads the text into the record: 0 read, 1 not an object, else the error.
unsigned nFuzzLit(CKLRecord* pcl, const std::string& s) {
  CContenuJSON cl;
  _CXErrorModule7 clErreur;
  IElementJSON* pi = cl.vpiAnalyse(s.c_str(), &clErreur);
  if (pi == nullptr) return 1;
  IObjetJSON* piObjet = pi->vpiGetObjet();
  unsigned n = 1;
  if (piObjet != nullptr) {
    n = pcl->bDeserialiseJSON(piObjet, &clErreur) ? 0 : clErreur.nGetUserErrorCode();
    Verifie(n != 1);
    if (n == 0) Verifie(clErreur.nGetUserErrorCode() == 0);
    else Verifie(clErreur.nGetUserErrorCode() != 0);
    piObjet->vRelease();
  }
  pi->vRelease();
  return n;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* pData, std::size_t nTaille) {
  FuzzXMLLieMachine();
  CKLRecord::ms_piType = nullptr;
  const std::string sTexte(reinterpret_cast<const char*>(pData), nTaille);
  if (sTexte.find('\0') != std::string::npos) return 0;  // the parser takes a zero-ended text
  CKLRecord* pcl = CKLRecord::s_xpclNouveau(pclFuzzDescriptionRecord());
  if (nFuzzLit(pcl, sTexte) == 0) {
    const std::string sEcrit = sFuzzEcrit(pcl);
    if (!sEcrit.empty()) {
      CKLRecord* pclRelu = CKLRecord::s_xpclNouveau(pclFuzzDescriptionRecord());
      Verifie(nFuzzLit(pclRelu, sEcrit) == 0);
      Verifie(sFuzzEcrit(pclRelu) == sEcrit);
      pclRelu->dwRelease();
    }
  }
  pcl->dwRelease();
  return 0;
}
