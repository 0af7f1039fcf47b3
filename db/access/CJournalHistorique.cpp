// The pieces of the history search of a journaled record: the condition of
// a history view and the lines of the result.
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <cwchar>
#include <filesystem>
#include <memory>

#include "db/access/CJournalSaveTable.h"
#include "db/context/CContext.h"
#include "db/items/CItem.h"
#include "db/module/ErreursQB.h"
#include "db/table/CTable.h"
#include "db/tables/CTableAccess.h"
#include "db/tablemanager/CTableManager.h"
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
// No context to read the history views of.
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

// The journal backups of the file: in its backup directory, its name
// followed by "JNL_" and anything, with the description's extension; full
// paths, by name descending without case.
std::vector<std::wstring> JH_tabSauvegardes(CTableAccess* pclAcces) {
  namespace fs = std::filesystem;
  std::vector<std::wstring> tab;
  const CTable* pclTable = pclAcces->pclGetTable();
  const CTableDesc* pclDesc = pclAcces->pclGetTableDesc();
  if (pclTable == nullptr || pclDesc == nullptr) return tab;
  std::wstring sSauvegarde = pclDesc->pszGetLogBackupPath();
  if (sSauvegarde.empty()) sSauvegarde = CTableDesc::kSAUVEGARDE_LOG;
  // The data file is the reference of a relative backup directory.
  const fs::path clFichier = fs::path(pclTable->pszGetName()).filename();
  const fs::path clReference = *pclTable->pszGetDirectory() != 0 ? fs::path(pclTable->pszGetDirectory()) / clFichier
                                                                  : fs::path(pclTable->pszGetName());
  std::wstring sRep;
  if (!CTableManager::sGetLogBackupFullPath(&sRep, sSauvegarde.c_str(), clReference.wstring().c_str())) return tab;
  const fs::path clRep = fs::path(sRep).lexically_normal();
  const std::wstring sDebut = fs::path(pclTable->pszGetName()).filename().wstring() + L"JNL_";
  const std::wstring sFin = pclDesc->pszGetExtension();
  std::error_code ec;
  for (fs::directory_iterator it(clRep, ec), fin; !ec && it != fin; it.increment(ec)) {
    if (!it->is_regular_file(ec)) continue;
    const std::wstring sNom = it->path().filename().wstring();
    if (sNom.size() < sDebut.size() + sFin.size()) continue;
    if (STR_nCompareW(sNom.substr(0, sDebut.size()).c_str(), sDebut.c_str(), 1) != 0) continue;
    if (STR_nCompareW(sNom.substr(sNom.size() - sFin.size()).c_str(), sFin.c_str(), 1) != 0) continue;
    tab.push_back(it->path().wstring());
  }
  std::sort(tab.begin(), tab.end(), [](const std::wstring& a, const std::wstring& b) {
    return STR_nCompareW(fs::path(a).filename().wstring().c_str(), fs::path(b).filename().wstring().c_str(), 1) > 0;
  });
  return tab;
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

  // The current save table, then its backups, newest first.
  std::vector<std::wstring> tabFichiers = {sGetFileName()};
  for (std::wstring& s : JH_tabSauvegardes(pclAcces)) tabFichiers.push_back(std::move(s));
  const unsigned int nThread = static_cast<unsigned int>(gettid());
  const std::wstring sLogique = L"###HistorySnapShotDataAccess_" + std::to_wstring(nThread);

  std::unique_ptr<STJHLigne> pstAttente;
  u32 nReste = nNombre;
  for (std::size_t nEtape = 0; nEtape < tabFichiers.size() && (nNombre == 0 || nReste > 0); ++nEtape) {
    const bool bPremiere = nEtape == 0;
    std::unique_ptr<IHistoryView> piVue;
    std::vector<bool> tabPresents(tabNoms.size(), true);
    try {
      std::unique_ptr<IHistoryDescription> piDesc =
          piVues->vxpiDescribe(tabFichiers[nEtape].c_str(), sLogique.c_str(), _vpszGetPassword());
      std::wstring sColonnes = kJH_COLONNES;
      for (std::size_t i = 0; i < tabNoms.size(); ++i) {
        // The first step needs every item; later ones take those they have.
        tabPresents[i] = piDesc->vbHasItem(tabNoms[i].c_str());
        if (!tabPresents[i] && bPremiere)
          xThrowError(62, 6, kJH_ERR_ITEM, tabNoms[i].c_str(), pclAcces->pszGetName());
        if (tabPresents[i]) sColonnes += L"," + tabNoms[i];
      }
      const std::wstring sVue = m_sNomLogique + L"_" + std::to_wstring(nThread) + L"_" + std::to_wstring(nEtape);
      piVue = piDesc->vxpiCreateView(sVue.c_str(), sColonnes.c_str(), kJH_TRI, sCondition.c_str());
    } catch (const CXError&) {
      // A backup that cannot be described ends the search with what was read.
      if (bPremiere) throw;
      break;
    }
    // The pending row in this view's layout: the items it lacks are missing.
    if (pstAttente != nullptr)
      for (std::size_t i = 0; i < tabPresents.size() && i < pstAttente->tabItems.size(); ++i)
        if (!tabPresents[i]) {
          pstAttente->tabItems[i] = STHistoryValue();
          pstAttente->tabItems[i].eEtat = STHistoryValue::ABSENTE;
        }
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
  }
  // The last step: the oldest write of the last run of values.
  if (pstAttente != nullptr && (nNombre == 0 || nReste > 0))
    AddHistoryLine(psResultat, pstAttente->tabItems, pstAttente->asStation, pstAttente->eCode, pszColonneH, pszLigneH);
  EndHistory(psResultat, pszLigneH);
}

}  // namespace vj
