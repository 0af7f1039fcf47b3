// TO_CHAR's models and NLS texts over any bytes: the check that compiles
// the model and reads the NLS parameters, then the formatting.
//
// Input: one byte whose bit 0 chooses a date-time value (1) or a text value
// (0). A date-time takes the next 8 bytes (day, month, year low and high,
// milliseconds of the day on four bytes, low first, taken modulo one day);
// a text value runs up to a zero byte. Then the model up to a zero byte,
// then the NLS text (each byte one character; none when the input ends
// before it).
//
// Invariants: the check answers without failing; after a successful check
// the evaluation gives a text that is never null and, unless the result is
// a memo, fits the size the node declares (terminator included).
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

#include "fuzz/FuzzVerifie.h"
#include "sql/expressions/CCorrecteurSql.h"
#include "sql/expressions/COpLitteral.h"
#include "sql/functions/CFonctionToChar.h"
#include "sql/module/CGestionErreur.h"
#include "util/strings/CXYString.h"
#include "util/values/CDateTimeBase.h"

namespace {

using vj::fuzz::Verifie;

vj::COpExpression* Litteral(const vj::CAny& cl) { return new vj::COpLitteral(new vj::CAny(cl), 0); }

vj::CAny Texte(const std::wstring& s) {
  vj::CAny cl;
  const vj::CXYString<char> sTexte(std::string(s.begin(), s.end()).c_str());
  cl.__SetType(19);
  cl.pclGetKind()->SetValue(&sTexte);
  cl.SetFlags(0);
  return cl;
}

std::wstring Lit(const uint8_t*& p, const uint8_t* pFin) {
  std::wstring s;
  while (p < pFin && *p != 0) s += static_cast<wchar_t>(*p++);
  if (p < pFin) ++p;
  return s;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pDebut, size_t n) {
  if (n == 0) return 0;
  const uint8_t* p = pDebut + 1;
  const uint8_t* pFin = pDebut + n;
  vj::CAny clValeur;
  if ((pDebut[0] & 1) != 0) {
    uint8_t ab[8] = {};
    for (int i = 0; i < 8 && p < pFin; ++i) ab[i] = *p++;
    vj::u32 nMilli = 0;
    std::memcpy(&nMilli, ab + 4, 4);
    vj::CDateTimeBase clDate;
    clDate.Set(ab[2] | ab[3] << 8, ab[1], ab[0], 0, 0, 0, 0);
    clDate.bModifieMilli(0);
    nMilli %= 86400000u;
    clDate.Set(clDate.nGetAnnee(), clDate.nGetMois(), clDate.nGetJour(), static_cast<int>(nMilli / 3600000),
               static_cast<int>(nMilli / 60000 % 60), static_cast<int>(nMilli / 1000 % 60),
               static_cast<int>(nMilli % 1000));
    clValeur.__SetType(26);
    std::memcpy(clValeur.pGetValeur(), &clDate, sizeof clDate);
    clValeur.SetFlags(0);
  } else {
    clValeur = Texte(Lit(p, pFin));
  }
  const std::wstring sModele = Lit(p, pFin);
  const bool bNLS = p < pFin;
  const std::wstring sNLS = Lit(p, pFin);
  auto* pcl = new vj::CFonctionToChar(Litteral(clValeur), Litteral(Texte(sModele)),
                                      bNLS ? Litteral(Texte(sNLS)) : nullptr, nullptr);
  pcl->dwAddRef();
  vj::CGestionErreur clErreur(vj::TabErreurSql, vj::kNB_TAB_ERREUR_SQL, 0, nullptr, nullptr);
  vj::CCorrecteurSql clCorrecteur(&clErreur);
  if (pcl->bVerifie(&clCorrecteur, 0)) {
    vj::CAny cl;
    pcl->Evalue(&cl);
    Verifie(!cl.bEstNull());
    Verifie(cl.nGetTypeCode() == 16 || cl.nGetTypeCode() == 19);
    const vj::u32 eType = pcl->eGetTypeQB(nullptr, nullptr, nullptr);
    const long nTaille = pcl->nGetTaillePhysique(nullptr, nullptr, nullptr, 1);
    long nCaracteres = 0;
    if (cl.nGetTypeCode() == 16) {
      nCaracteres = static_cast<const vj::CXYString<wchar_t>*>(cl.pGetValeur())->nGetLongueur();
      if (eType != 29 && eType != 40) Verifie(4 * nCaracteres + 4 <= nTaille);
    } else {
      nCaracteres = static_cast<const vj::CXYString<char>*>(cl.pGetValeur())->nGetLongueur();
      if (eType != 29 && eType != 40) Verifie(nCaracteres + 1 <= nTaille);
    }
  }
  pcl->dwRelease();
  return 0;
}
