// The pieces of the history search of a journaled record: the condition of
// a history view and the lines of the result.
#include <unistd.h>

#include <climits>
#include <cstdlib>
#include <cwchar>
#include <memory>

#include "db/access/CJournalSaveTable.h"
#include "db/context/CContext.h"
#include "db/items/CItem.h"
#include "db/module/ErreursQB.h"
#include "db/tables/CTableAccess.h"
#include "db/tables/CTableDesc.h"
#include "include/IHistoryViews.h"
#include "util/strings/StringCompare.h"
#include "util/errors/CXError.h"
#include "util/strings/TransferEncodings.h"

namespace vj {

namespace {
constexpr unsigned int kJST_UNITE_HISTORIQUE = 27;
}  // namespace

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

namespace {

constexpr unsigned int kJH_ERR_ITEM = 71044;
// No history views given to the context: the search cannot run here.
constexpr unsigned int kJH_ERR_SANS_VUES = 72327;
constexpr const wchar_t* kJH_NUMERO = L"Numero_Enregistrement";
constexpr const wchar_t* kJH_TRI = L"Heure_Poste_Client";
constexpr const wchar_t* kJH_CODE = L"ID_FonctionKL";
constexpr const wchar_t* kJH_COLONNES = L"Poste_Nom,Poste_AdresseIP,Application,HPosteID,HJournalInfoMsg,"
                                        L"Heure_Poste_Client,ID_FonctionKL";
// The station columns of a line, in their order (null: the empty column).
constexpr const wchar_t* kJH_STATION[CJournalSaveTable::kHISTORY_STATION] = {
    L"Heure_Poste_Client", L"HPosteID", nullptr, L"Poste_Nom", L"Poste_AdresseIP", L"Application", L"HJournalInfoMsg"};

// One row of a view as the history keeps it: the requested items, the
// station columns, the code.
struct STJHLigne {
  std::vector<CJournalSaveTable::STHistoryValue> tabItems;
  std::wstring asStation[CJournalSaveTable::kHISTORY_STATION];
  u32 eCode = 0;
};

CJournalSaveTable::STHistoryValue JH_stValeur(IHistoryView* pi, const wchar_t* pszItem) {
  CJournalSaveTable::STHistoryValue st;
  switch (pi->veGetValue(pszItem, &st.sTexte, &st.tabOctets, &st.bBinaire)) {
    case IHistoryView::NULLE: st.eEtat = CJournalSaveTable::STHistoryValue::NULLE; break;
    case IHistoryView::ABSENTE: st.eEtat = CJournalSaveTable::STHistoryValue::ABSENTE; break;
    default: break;
  }
  if (st.eEtat != CJournalSaveTable::STHistoryValue::VALEUR) {
    st.sTexte.clear();
    st.tabOctets.clear();
    st.bBinaire = false;
  }
  return st;
}

std::wstring JH_sTexte(IHistoryView* pi, const wchar_t* pszItem) {
  if (pszItem == nullptr) return L"";
  const CJournalSaveTable::STHistoryValue st = JH_stValeur(pi, pszItem);
  return st.eEtat == CJournalSaveTable::STHistoryValue::VALEUR ? st.sTexte : L"";
}

bool JH_bChange(const STJHLigne& a, const STJHLigne& b) {
  for (std::size_t i = 0; i < a.tabItems.size() && i < b.tabItems.size(); ++i) {
    const CJournalSaveTable::STHistoryValue& x = a.tabItems[i];
    const CJournalSaveTable::STHistoryValue& y = b.tabItems[i];
    if (x.eEtat != y.eEtat || x.bBinaire != y.bBinaire || x.sTexte != y.sTexte || x.tabOctets != y.tabOctets)
      return true;
  }
  return false;
}

}  // namespace

void CJournalSaveTable::xSearchHistory(std::wstring* psResultat, CTableAccess* pclAcces, const wchar_t* pszItem,
                                       const wchar_t* pszValeur, const wchar_t* pszItems, u32 nNombre,
                                       const wchar_t* pszColonne, const wchar_t* pszLigne) {
  const wchar_t* pszColonneH = pszColonne != nullptr ? pszColonne : L"\t";
  const wchar_t* pszLigneH = pszLigne != nullptr ? pszLigne : L"\r\n";
  // The item searched on: the journaled file's, and the save table's.
  std::wstring sItem = kJH_NUMERO;
  int eStockage = 0;  // a number: as it stands
  if (pszItem != nullptr && *pszItem != 0) {
    pclAcces->xpclGetItemData(pszItem);
    const CItem* pcl = pclAcces->pclGetTableDesc()->pclGetItem(pszItem);
    if (pcl == nullptr || m_pclDesc == nullptr || m_pclDesc->pclGetItem(pszItem) == nullptr)
      xThrowError(62, 6, kJH_ERR_ITEM, pszItem, pclAcces->pszGetName());
    sItem = pszItem;
    eStockage = pcl->m_nType;
  }
  const std::wstring sCondition = sHistoryCondition(sItem.c_str(), pszValeur, eStockage);
  // The items of the lines.
  std::vector<std::wstring> tabNoms;
  const std::wstring sListe = pszItems != nullptr ? pszItems : L"";
  if (sListe == L"*") {
    for (const CItem* pcl : pclAcces->pclGetTableDesc()->tabGetItems())
      if (pcl->bGetLog()) tabNoms.emplace_back(pcl->pszGetName());
  } else {
    std::wstring sNom;
    for (std::size_t i = 0; i <= sListe.size(); ++i) {
      if (i == sListe.size() || sListe[i] == L',') {
        if (!sNom.empty()) tabNoms.push_back(sNom);
        sNom.clear();
      } else if (sListe[i] != L' ') {
        sNom += sListe[i];
      }
    }
  }
  IHistoryViews* piVues = m_pclContexte != nullptr ? m_pclContexte->piGetHistoryViews() : nullptr;
  if (piVues == nullptr) xThrowError(kJST_UNITE_HISTORIQUE, 1, kJH_ERR_SANS_VUES);

  // The current save table; its backups are searched after it once the
  // backup directory is listed by the table manager.
  std::wstring sExtension = m_pclDesc != nullptr ? m_pclDesc->pszGetExtension() : L".fic";
  for (wchar_t& c : sExtension) c = static_cast<wchar_t>(std::towlower(static_cast<wint_t>(c)));
  const std::wstring sFichier = m_sChemin + sExtension;
  const unsigned int nThread = static_cast<unsigned int>(gettid());
  const std::wstring sLogique = L"###HistorySnapShotDataAccess_" + std::to_wstring(nThread);

  std::unique_ptr<IHistoryDescription> piDesc = piVues->vxpiDescribe(sFichier.c_str(), sLogique.c_str(), _vpszGetPassword());
  std::wstring sColonnes = kJH_COLONNES;
  for (const std::wstring& s : tabNoms) {
    // The first step needs every item; later ones take those they have.
    if (!piDesc->vbHasItem(s.c_str())) xThrowError(62, 6, kJH_ERR_ITEM, s.c_str(), pclAcces->pszGetName());
    sColonnes += L"," + s;
  }
  const std::wstring sVue = m_sNomLogique + L"_" + std::to_wstring(nThread) + L"_0";
  std::unique_ptr<IHistoryView> piVue =
      piDesc->vxpiCreateView(sVue.c_str(), sColonnes.c_str(), kJH_TRI, sCondition.c_str());
  piDesc.reset();

  std::unique_ptr<STJHLigne> pstAttente;
  u32 nReste = nNombre;
  try {
    for (bool b = piVue->vxbLast(); b && (nNombre == 0 || nReste > 0); b = piVue->vxbPrevious()) {
      const std::wstring sCode = JH_sTexte(piVue.get(), kJH_CODE);
      wchar_t* pszFin = nullptr;
      const unsigned long nCode = std::wcstoul(sCode.c_str(), &pszFin, 10);
      if (sCode.empty() || pszFin == nullptr || *pszFin != 0 || !bWriteAction(static_cast<u32>(nCode))) continue;
      auto pst = std::make_unique<STJHLigne>();
      pst->eCode = static_cast<u32>(nCode);
      for (const std::wstring& s : tabNoms) pst->tabItems.push_back(JH_stValeur(piVue.get(), s.c_str()));
      for (int i = 0; i < kHISTORY_STATION; ++i) pst->asStation[i] = JH_sTexte(piVue.get(), kJH_STATION[i]);
      if (pstAttente != nullptr && JH_bChange(*pstAttente, *pst)) {
        AddHistoryLine(psResultat, pstAttente->tabItems, pstAttente->asStation, pstAttente->eCode, pszColonneH,
                       pszLigneH);
        --nReste;
      }
      pstAttente = std::move(pst);
    }
  } catch (const CXError&) {
    // A view that cannot be read ends its step only; what was read stands.
  }
  // The last step: the oldest write of the last run of values.
  if (pstAttente != nullptr && (nNombre == 0 || nReste > 0))
    AddHistoryLine(psResultat, pstAttente->tabItems, pstAttente->asStation, pstAttente->eCode, pszColonneH, pszLigneH);
  EndHistory(psResultat, pszLigneH);
}

}  // namespace vj
