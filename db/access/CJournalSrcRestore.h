// CJournalSrcRestore: rebuilds a journaled data file from its save table.
// The data file is created afresh (mode bit 1) and/or the saved images are
// replayed in the order they were saved (mode bit 2): each image rewrites
// its record at its number, with its header, and the cross-outs (18) and
// deletions (21) the save table recorded are applied after their image;
// the indexes are rebuilt at the end. A date range keeps the replay to the
// rows from the first one not before the start date (every row after it
// then, whatever its time) up to the first one after the end date.
//
// The save table's columns carry their own names or their English aliases
// ("Record_Number", "Record_Status", "KLFunction_Id", "Server_Time"); a
// journal without "ID_FonctionKL" is read through the English ones.
// REQUIRES: the calling context's lock held for the whole run.
#pragma once

#include <optional>
#include <string>

#include "db/access/CJournalSaveTable.h"

namespace vj {

class IGaugeControl;

class CJournalSrcRestore : public CJournalSaveTable {
 public:
  static constexpr u32 kMODE_CREE = 1;
  static constexpr u32 kMODE_REJOUE = 2;
  static constexpr u32 kPAS_JAUGE = 30;

  explicit CJournalSrcRestore(CContext* pclContexte);
  ~CJournalSrcRestore() override;

  // Prepares: the dates (72351 for a text that is no date-time, or the
  // zero one), the full paths, the gauges, the journal's stored
  // description (71104 when it is no journal) and an access on the file to
  // rebuild, in the destination directory (else the journal's) under the
  // journaled file's physical name.
  void xInit(const wchar_t* pszJournal, const wchar_t* pszPassword, const wchar_t* pszDestination,
             const wchar_t* pszDebut, const wchar_t* pszFin, IGaugeControl* piJaugeEnr, IGaugeControl* piJaugeIndex);
  void xRestore(u32 eMode);

  // The columns the replay reads of a journal row (71104 for a journal
  // without them, 71106 for a column that does not lie inside the row).
  struct STLigne {
    i64 n = 0;
    u32 eCode = 0;
    CDateTimeBase clHeure;
    u8 abyEntete[8] = {};
  };
  static STLigne xstReadRow(const CTableDesc* pclJournal, const CRecord* pclLigne, bool bAnglais,
                            const std::wstring& sJournal);
  // The record of the journaled file a row holds: the values of the items
  // of the same names, the row's record number and record header.
  static void xRowToRecord(const CTableDesc* pclJournal, const CRecord* pclLigne, bool bAnglais,
                           const CTableDesc* pclDescCible, CRecord* pclCible, const std::wstring& sJournal);

  bool bEnglishNames() const { return m_bAnglais; }
  // The access on the rebuilt file (null before xInit).
  CTableAccess* pclGetRebuiltAccess() const { return m_pclJournalise; }
  const std::wstring& sGetRebuiltPath() const { return m_sReconstruit; }

 protected:
  void _vxInitJnlTableName() override {}
  void _vxAddItems(CTableDesc* /*pclDesc*/) override {}

 private:
  void _xInitDate(const wchar_t* psz, std::optional<CDateTimeBase>* pDate) const;
  void _xParseJnlFile(CTableAccess* pclJournal);
  // The context's open access of the rebuilt file's name closed before the
  // file is made again (CJournalSrcRestoreFermeture.cpp); a failed close is
  // thrown.
  void __xHFermeDansContexte();

  IGaugeControl* m_piJaugeEnr = nullptr;
  IGaugeControl* m_piJaugeIndex = nullptr;
  std::wstring m_sJournal;
  std::optional<std::wstring> m_sPassword;
  std::wstring m_sDestination;
  std::optional<CDateTimeBase> m_clDebut;
  std::optional<CDateTimeBase> m_clFin;
  bool m_bAnglais = false;
  std::wstring m_sReconstruit;
  CTableDesc* m_pclDescJournal = nullptr;  // one reference
  CTableDesc* m_pclDescSource = nullptr;   // one reference: the rebuilt file's
};

// The order of two date-times (negative, zero, positive).
int JNL_nCompareDates(const CDateTimeBase& a, const CDateTimeBase& b);

}  // namespace vj
