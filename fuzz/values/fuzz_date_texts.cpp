// Every reader of date, time and duration texts over arbitrary bytes: the
// compact texts of the date-time value and of the broken-down time, the
// duration texts, the machine's texts and masks, and the XML forms. Each
// reader gets a buffer of exactly the input's size (and, for the readers of
// terminated text, a copy with its terminator), so that a read past the end
// is caught. A duration that reads back is written and read again to the
// same value.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "fuzz/FuzzVerifie.h"
#include "util/strings/CXYString.h"
#include "util/strings/CStrMemAlloc.h"
#include "util/errors/ModuleInfo.h"
#include "util/values/CDateTimeBase.h"
#include "util/values/CDureeBase.h"
#include "util/values/CXTime.h"
#include "vm/types/XMLDateHeure.h"
#include "vm/utilities/DateHeureTexte.h"

using namespace vj;
using fuzz::Verifie;

namespace vj {
// The machine library's module record, without its messages: the duration
// masks use their default letters.
extern const _stMyModuleInfo gstMyModuleInfo0 = {};
}  // namespace vj

namespace {


void DureesTexte(const std::wstring& w) {
  CDureeBase cl;
  if (cl.nDepuisChaine(w.c_str()) == 0) {
    wchar_t sz[CDureeBase::kTailleChaine];
    cl.__nVersChaine(sz, CDureeBase::ms_pcszFormatAffichageMillieme, CDureeBase::kTailleChaine);
    CDureeBase relu;
    Verifie(relu.nDepuisChaine(sz) == 0 && relu.llGet() == cl.llGet());
  }
  cl.nDepuisChaineCentieme(w.c_str());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static CStrMemAlloc s_alloc;
  CInformationModule::ms_piStrMemAlloc = &s_alloc;

  const char* p = reinterpret_cast<const char*>(data);
  const int n = static_cast<int>(size);
  std::vector<char> exact(p, p + size);  // no terminator: the readers get the size
  std::string texte(p, size);
  texte = texte.c_str();  // up to the first zero byte, terminated
  std::wstring w(texte.begin(), texte.end());
  for (wchar_t& c : w) c = static_cast<wchar_t>(static_cast<unsigned char>(c));

  CDateTimeBase d;
  d.nDepuisBinaireValide(exact.data(), n);
  d.DepuisBinaire(exact.data(), n);
  d.FromString(texte.c_str());
  d.FromString(w.c_str());
  CDureeBase duree;
  duree.nDepuisBinaire(exact.data(), n);
  DureesTexte(w);

  CXTime t;
  t.bSetKLDateTime(texte.c_str());
  t.bSetKLDateTime(w.c_str());
  t.bSetKLTime(w.c_str());
  t.bSetKLDate(w.c_str());
  t.bSetKLDateTimeMin(w.c_str());
  t.bSetKLDateTimeMax(w.c_str());
  t.bSetKLTimeMax(w.c_str());
  CXTime::nGetDayInMonth(w.c_str());

  bDateHeureValide(w.c_str());
  int nJour = 0, nCentieme = 0;
  bJourCentieme(w.c_str(), &nJour, &nCentieme);
  // The text, then after a line break the mask.
  const std::size_t nCoupure = w.find(L'\n');
  const std::wstring sTexte = w.substr(0, nCoupure);
  const std::wstring sMasque = nCoupure == std::wstring::npos ? L"JJ/MM/AAAA" : w.substr(nCoupure + 1);
  wchar_t szDate[9];
  bChaineVersDate(sTexte.c_str(), sMasque.c_str(), szDate);
  std::vector<wchar_t> formate(sMasque.size() + 1);
  bDateVersChaine(sTexte.c_str(), sMasque.c_str(), formate.data());
  CDureeBase dureeMasque;
  if (nChaineVersDuree(&dureeMasque, sTexte.c_str(), sMasque.c_str()) == 0) {
    CXYString<wchar_t> s;
    nDureeVersChaine(&dureeMasque, &s, sMasque.c_str());
  }

  std::vector<char> sortie8(32);
  std::vector<wchar_t> sortieW(32);
  bConv_XML_DATE(texte.c_str(), sortie8.data(), 8);
  bConv_XML_DATE(texte.c_str(), sortieW.data(), 8);
  bConv_XML_HEURE(texte.c_str(), sortie8.data(), 12);
  bConv_XML_HEURE(texte.c_str(), sortieW.data(), 12);
  bConv_XML_DATEHEURE(texte.c_str(), &d);
  CDureeBase xml;
  if (bConv_XML_DUREE(texte.c_str(), &xml)) {
    wchar_t sz[kTailleDureeXML];
    Verifie(bConv_DUREE_XML(&xml, sz));
    const std::wstring ecrit(sz);
    CDureeBase relu;
    Verifie(bConv_XML_DUREE(std::string(ecrit.begin(), ecrit.end()).c_str(), &relu) && relu.llGet() == xml.llGet());
  }
  return 0;
}
