// CJournalSaveTable: the journal of one table access on a journaled local
// data file. It is the journal file of the file's save table ("<file>JNL",
// one row per saved record image) and holds the two shared journal files
// ("JournalOperation", one row per operation, and "JournalIdentification").
//
// The description's log method says what is written: bit 0 the writes,
// bit 1 every operation (reads too), bit 2 no save table, bit 3 no
// operation tables (both 2 and 3 are stored as no journal at all).
//
// One operation is journaled by the access between xLockJournal (the save
// table and the operation file locked whole) and xUnLockJournal; xJournal,
// after the operation succeeded, writes its images and its row: an add
// its after-image, a write or modification the record read before it
// (code 5) and after it, a cross-out or deletion the record before it, a
// read the record once per record number. REQUIRES: the access's critical
// section held for every call.
#pragma once

#include <string>
#include <vector>

#include "db/access/CJournalTable.h"

namespace vj {

class CRecord;

class CJournalSaveTable : public CJournalTable {
 public:
  // Masks of the files created afresh.
  static constexpr u32 kMASQUE_OPERATION = 1;
  static constexpr u32 kMASQUE_IDENTIFICATION = 2;
  static constexpr u32 kMASQUE_SAUVEGARDE = 4;
  // Log method bits.
  static constexpr u32 kLOG_ECRITURES = 0x1;
  static constexpr u32 kLOG_TOUT = 0x2;
  static constexpr u32 kLOG_SANS_SAUVEGARDE = 0x4;
  static constexpr u32 kLOG_SANS_OPERATIONS = 0x8;
  // The code of a modification's before-image (a read by number's).
  static constexpr u32 kCODE_AVANT = 5;

  CJournalSaveTable() = default;
  ~CJournalSaveTable() override;

  // Prepares the journal of the access: the files opened (those of the
  // mask created afresh), the identifier of the pair, the station.
  void xInit(CTableAccess* pclJournalise, int eCreation, u32 nMasque);
  void xLockJournal(u32 eCode, i64 n);
  void xJournal(u32 eCode, i64 n);
  void xUnLockJournal(u32 eCode, i64 n);
  // The after-image of the next entry (one reference; null forgets it).
  void xSaveNewRecord(CRecord* pcl);
  void xJournalRecree(u32 nMasque);

  // The file-name part of a path (no directory, no extension) and "JNL".
  static std::wstring gxInitSaveTableName(const wchar_t* pszChemin);
  // A station address "a.b.c.d" as the number of its 12 digits (each group
  // left-padded to 3); 0 when it is not four groups of 0 to 3 digits.
  static i64 s_llAdresse(const wchar_t* pszIP);
  // The classes of operation codes.
  static bool bWriteAction(u32 e);
  static bool bSuperFunction(u32 e);
  static bool bModifyRecord(u32 e) { return e == 3 || e == 16; }
  static bool bDeleteRecord(u32 e) { return e == 18 || e == 21; }
  static bool bReadRecord(u32 e);
  static bool bCreateNewRecord(u32 e) { return e == 0; }
  // Whether the access journals the code at all.
  bool _bJournalised(u32 eCode) const;

  // ---- The history of a record (the pieces of the history search that do
  // not need the views of the engine context).
  // The condition of a history view: an 8-bit text or character item's
  // value between single quotes, each quote of the value doubled so that
  // the value stays one literal; any other value as it is.
  static std::wstring sHistoryCondition(const wchar_t* pszItem, const wchar_t* pszValeur, int eStockage);
  // One value of a history line: held ("D"), null ("N") or an item the
  // view lacks ("I"); a binary value's bytes are written UU-encoded.
  struct STHistoryValue {
    enum eETAT { VALEUR, NULLE, ABSENTE };
    eETAT eEtat = VALEUR;
    std::wstring sTexte;
    bool bBinaire = false;
    std::vector<u8> tabOctets;
  };
  // The station columns of a line, in their order: the client time, the
  // station identifier, an empty column, the station name and address, the
  // application, the journal information.
  static constexpr int kHISTORY_STATION = 7;
  // Appends one line: per item its value, the column separator, its
  // letter, the separator (a null or missing value: the separator, its
  // letter, the separator); each station column and the separator; the
  // decimal code and the line separator.
  static void AddHistoryLine(std::wstring* psResultat, const std::vector<STHistoryValue>& tabItems,
                             const std::wstring (&asStation)[kHISTORY_STATION], u32 eCode,
                             const wchar_t* pszColonne, const wchar_t* pszLigne);
  // The last line separator taken off the result (compared ignoring case).
  static void EndHistory(std::wstring* psResultat, const wchar_t* pszLigne);
  // The history of the journaled access's record whose item (null: the
  // record number) holds the value, read through the context's history
  // views: the items of the list ("*": the journaled ones), count 0 no
  // limit. An item the save table lacks: 71044.
  void xSearchHistory(std::wstring* psResultat, CTableAccess* pclAcces, const wchar_t* pszItem,
                      const wchar_t* pszValeur, const wchar_t* pszItems, u32 nNombre, const wchar_t* pszColonne,
                      const wchar_t* pszLigne);

  i64 llGetIdFichier() const { return m_llIdFichier; }
  bool bSaveTable() const { return m_bSauvegarde; }
  bool bOperationTables() const { return m_bOperations; }
  CJournalOpTable& clGetOperationTable() { return m_clOperations; }
  CJournalIdTable& clGetIdentificationTable() { return m_clIdentification; }
  const std::string& sGetStationName() const { return m_sPoste; }
  i64 llGetStationAddress() const { return m_llAdresse; }
  const std::string& sGetApplication() const { return m_sApplication; }
  // The save table lies where the journaled description puts it: in its
  // save path (71110), or without one in the file's own directory (71111).
  void _xCheckSaveTablePath() const;

 protected:
  void _vxInitJnlTableName() override;
  void _vxCompleteTableDesc(CTableDesc* pclDesc) override;
  void _vxAddItems(CTableDesc* pclDesc) override;
  void _vxGetFullName() override;
  const wchar_t* _vpszGetPassword() override;

  COpInfo _stInitOperationInfo(u32 eCode, i64 n) const;
  // One image saved; its identifier (failures 71106).
  i64 _xllSaveRecord(const CRecord* pcl, const COpInfo& st, u32 eCode);
  void _xFreeNewRecord();

  i64 m_llIdFichier = 0;
  bool m_bOperations = false;
  bool m_bSauvegarde = false;
  bool m_bItemsJournalises = false;
  CJournalOpTable m_clOperations;
  CJournalIdTable m_clIdentification;
  std::string m_sPoste;
  i64 m_llAdresse = 0;
  std::string m_sApplication;
  u32 m_eCode = 0xFFFFFFFF;
  CRecord* m_pclNouveau = nullptr;  // one reference

 private:
  void __InitStation();
  void __xCheckSourceDesc();
};

}  // namespace vj
