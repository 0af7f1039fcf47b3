// The pieces of the history search of a journaled record: the condition of
// a history view and the lines of the result.
#include <climits>
#include <cstdlib>

#include "db/access/CJournalSaveTable.h"
#include "db/items/CItem.h"
#include "util/strings/StringCompare.h"
#include "util/strings/TransferEncodings.h"

namespace vj {

std::wstring CJournalSaveTable::sHistoryCondition(const wchar_t* pszItem, const wchar_t* pszValeur, int eStockage) {
  const std::wstring sItem = pszItem != nullptr ? pszItem : L"";
  const std::wstring sValeur = pszValeur != nullptr ? pszValeur : L"";
  if (eStockage != CItem::TYPE_TEXTE && eStockage != 18) return sItem + L" = " + sValeur;
  // A quote of the value would end the literal and let the rest of the
  // value become condition: each is doubled.
  std::wstring s = sItem + L" = '";
  for (wchar_t c : sValeur) {
    s += c;
    if (c == L'\'') s += L'\'';
  }
  return s + L"'";
}

void CJournalSaveTable::AddHistoryLine(std::wstring* psResultat, const std::vector<STHistoryValue>& tabItems,
                                       const std::wstring (&asStation)[kHISTORY_STATION], u32 eCode,
                                       const wchar_t* pszColonne, const wchar_t* pszLigne) {
  const std::wstring sColonne = pszColonne != nullptr ? pszColonne : L"\t";
  const std::wstring sLigne = pszLigne != nullptr ? pszLigne : L"\r\n";
  for (const STHistoryValue& st : tabItems) {
    switch (st.eEtat) {
      case STHistoryValue::NULLE: *psResultat += sColonne + L"N" + sColonne; break;
      case STHistoryValue::ABSENTE: *psResultat += sColonne + L"I" + sColonne; break;
      default:
        if (st.bBinaire) {
          // UU-encoded on one line: no line break inside a column.
          wchar_t* psz = nullptr;
          std::vector<u8> tab = st.tabOctets;
          if (CUUEncode::nEncodeEtAlloue(tab.data(), static_cast<unsigned long>(tab.size()), ULONG_MAX, psz) != 0 &&
              psz != nullptr)
            *psResultat += psz;
          std::free(psz);
        } else {
          *psResultat += st.sTexte;
        }
        *psResultat += sColonne + L"D" + sColonne;
        break;
    }
  }
  for (const std::wstring& s : asStation) *psResultat += s + sColonne;
  *psResultat += std::to_wstring(eCode) + sLigne;
}

void CJournalSaveTable::EndHistory(std::wstring* psResultat, const wchar_t* pszLigne) {
  const std::wstring sLigne = pszLigne != nullptr ? pszLigne : L"\r\n";
  if (sLigne.empty() || psResultat->size() < sLigne.size()) return;
  const std::wstring sFin = psResultat->substr(psResultat->size() - sLigne.size());
  if (STR_nCompareW(sFin.c_str(), sLigne.c_str(), 1) == 0) psResultat->resize(psResultat->size() - sLigne.size());
}

}  // namespace vj
