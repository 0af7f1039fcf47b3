// CJournalTable: one journal file of a journaled data file, and the two
// journal files every journaled file of a directory shares. A journal file
// is an ordinary data file (data, index, memo) of the journal kind (data
// type 2), opened through an access the journaled access's table manager
// gives, on a description built here in memory; it is never journaled
// itself.
//
// The three journal layouts (offsets from the start of the record's data;
// eQBTYPES 2 text with its zero, 9 u16, 24 identifier on 8 bytes, 26 u32,
// 27 u64, 34 date-time; keys ascending, "uniq" unique, "dup" duplicates):
//
// "JournalIdentification" (one row per pair journaled file, save table):
//   0 ID_FichierJNL 24/8 uniq | 8 GUID_Fichier_Source 2/33 dup |
//   41 GUID_Fichier_JNL 2/33 dup | 74 Emplacement_Fichier_Source 2/256 dup
//   ignoring case and accents                                (330 bytes)
// "JournalOperation" (one row per journaled operation):
//   0 ID_Operation 24/8 uniq | 8 ID_FichierJNL 9/2 | 10 Numero_Enregistrement
//   27/8 | 18 ID_Sauvegarde_Enregistrement_Original 27/8 | 26
//   ID_Sauvegarde_Enregistrement_Modifié 27/8 | 34 ID_FonctionKL 9/2 (-1) |
//   36 Poste_Nom 2/13 | 49 Poste_AdresseIP 27/8 | 57 Application 2/13 |
//   70 HPosteID 2/17 | 87 HJournalInfoMsg 2/13 | 100 Heure_Poste_Client
//   34/8 | 108 ID_Replica 26/4                               (112 bytes)
// the save table, "<file>JNL" (one row per saved record image):
//   0 ID_Sauvegarde 24/8 uniq | 8 Numero_Enregistrement 27/8 dup | 16
//   Etat_Enregistrement 27/8 (the record's 8 header bytes) | 24
//   ID_FonctionKL 9/2 (-1) | 26 Poste_Nom 2/13 | 39 Poste_AdresseIP 27/8 |
//   47 Application 2/13 | 60 HPosteID 2/17 | 77 HJournalInfoMsg 2/13 | 90
//   Heure_Poste_Client 34/8 | 98... the journaled items (CJournalSaveTable)
// Texts are 8-bit, cut to their size less one. The journal file identifier
// of an operation row keeps its 2 bytes: an identifier above 65,535 is
// refused (71106) rather than cut.
#pragma once

#include <optional>
#include <string>

#include "util/platform/VJTypes.h"
#include "util/values/CDateTimeBase.h"

namespace vj {

class CContext;
class CDataAccess;
class CItem;
class CRecord;
class CTable;
class CTableAccess;
class CTableDesc;

// The information of one journaled operation.
struct COpInfo {
  i64 llNumero = -1;       // the record's number (-1: none)
  u32 eCode = 0;           // stored on 16 bits
  std::string sPoste;      // station name, 8-bit
  i64 llAdresse = 0;       // station address as a number
  std::string sApplication;
  std::wstring sPosteId;   // the context's station identifier
  std::optional<std::wstring> sInfo;  // the access's journal information
  CDateTimeBase clHeure;   // the station's UTC time
};

class CJournalTableE {
 public:
  virtual ~CJournalTableE() = default;
};

class CJournalTable : public CJournalTableE {
 public:
  // Create modes: afresh, or opened and created only when missing.
  static constexpr int kCREE = 1536;
  static constexpr int kOUVRE = 512;
  // The record sizes of the two shared layouts, and the fixed part of the
  // save table's.
  static constexpr u32 kTAILLE_IDENTIFICATION = 330;
  static constexpr u32 kTAILLE_OPERATION = 112;
  static constexpr u32 kTAILLE_SAUVEGARDE_FIXE = 98;

  // The journal files of a directory are opened or created by one process
  // at a time: a file another process is creating reads as damaged, and two
  // that both find it missing would each create it afresh. A whole-file
  // lock on the directory (released by the system when its holder dies)
  // orders them. One thread takes it once: a second hold of the same
  // directory in one process waits for the first.
  class CVerrouRepertoire {
   public:
    explicit CVerrouRepertoire(const std::wstring& sRepertoire);
    ~CVerrouRepertoire();
    CVerrouRepertoire(const CVerrouRepertoire&) = delete;
    CVerrouRepertoire& operator=(const CVerrouRepertoire&) = delete;

   private:
    int m_fd = -1;
  };

  CJournalTable() = default;
  ~CJournalTable() override;
  CJournalTable(const CJournalTable&) = delete;
  CJournalTable& operator=(const CJournalTable&) = delete;

  // The column's own name for an English alias (compared ignoring case),
  // or null when the name is no alias.
  static const wchar_t* pszGetFrenchItemName(const wchar_t* pszNom);

  // Binds and opens the journal file for the journaled access: names,
  // directory and full path, description, then an access of the table
  // manager, created afresh (kCREE) or when missing (otherwise).
  virtual void vxInit(CTableAccess* pclJournalise, int eCreation);
  // The whole journal file locked for writing; released.
  void xLockJNL();
  void xUnLockJNL();
  // The journal file created afresh, empty, with its password.
  void xJnlRecree();
  void xCloseFile();
  // The automatic identifier of a record of the access (null: its current
  // one); failures are 71106.
  static i64 xllGetIdAutoValue(CDataAccess* pclAccess, const CRecord* pclRecord);
  // One item added to a description at the next rank, key index and offset
  // (advanced); nKey: 0 none, 1 unique, 2 duplicates.
  static CItem* xCreateItem(CTableDesc* pclDesc, int nCle, u16 wCleEnPlus, const wchar_t* pszNom, u16 eQBType,
                            u32 nTaille, int* pnRang, int* pnIndiceCle, u32* pnOffset);
  // The columns every journal row gives of its operation's station: the
  // function, station name and address, application, station identifier,
  // information message and the station's time.
  static void xCreateStationItems(CTableDesc* pclDesc, int* pnRang, int* pnIndiceCle, u32* pnOffset);
  // 71104 with the path when the description is no journal's.
  static void xCheckJnlTableDesc(const wchar_t* pszChemin, const CTableDesc* pclDesc);

  CTableAccess* pclGetAccess() const { return m_pclAcces; }
  CTableDesc* pclGetDesc() const { return m_pclDesc; }
  // The journal file's path without extension: its directory and its
  // physical name as the engine names data files on disk.
  const std::wstring& sGetFullPath() const { return m_sChemin; }
  // The journal's data file: that path and its description's extension
  // (".fic" by default), mapped the same way.
  std::wstring sGetFileName() const;
  const std::wstring& sGetDirectory() const { return m_sRepertoire; }
  const std::wstring& sGetPhysicalName() const { return m_sNomPhysique; }
  bool bIsInit() const { return m_bInit; }
  bool bIsLocked() const { return m_bVerrou; }
  // The caller holds the directory's lock (CVerrouRepertoire) already.
  void SetDirectoryLocked(bool b) { m_bRepertoireVerrouille = b; }

  // ---- Values of the journal access's current record, in each item's
  // raw form (an unknown item is 71106). Texts are cut to the item's size
  // less one and end with a zero.
  void _xResetRecord();
  void _xSetTexte(const wchar_t* pszItem, const std::string& s);
  void _xSetEntier(const wchar_t* pszItem, u64 n);
  void _xSetOctets(const wchar_t* pszItem, const void* p, u32 n);
  u64 _xnGetEntier(const wchar_t* pszItem, const CRecord* pclRecord = nullptr) const;
  std::string _xsGetTexte(const wchar_t* pszItem, const CRecord* pclRecord = nullptr) const;
  // The values of every stored item of the target that the source has under
  // the same name, copied as bytes with their null flags (the journal keeps
  // each item in its own raw form: an image goes back bit for bit).
  static void xCopyItemsByName(const CTableDesc* pclDescCible, CRecord* pclCible, const CTableDesc* pclDescSource,
                               const CRecord* pclSource);
  // The memo items of the target's description, by name, from the source
  // access's record (its memo read from the source's file when the record
  // does not hold it) into the target's record, contents and all.
  static void xCopyMemosByName(CDataAccess* pclCible, CRecord* pclRecordCible, CDataAccess* pclSource,
                               CRecord* pclRecordSource);
  // Adds the current record with the add options; its identifier.
  i64 _xllAjoute(u64 nOptions);

 protected:
  virtual void _vxInitJnlTableName() = 0;
  // Builds the description: completed, default record, journal kind,
  // no log method, no replication, the journal flag.
  virtual void _vxInitTableDesc();
  virtual void _vxCompleteTableDesc(CTableDesc* pclDesc);
  virtual void _vxAddItems(CTableDesc* pclDesc) = 0;
  // Computes the directory and full path.
  virtual void _vxGetFullName();
  virtual const wchar_t* _vpszGetPassword() = 0;
  virtual void _vxInitTableAccess(int eCreation);
  // The directory (made absolute from the journaled file's and created
  // when missing) and the full path from a directory text.
  void _xSetFullName(const std::wstring& sRepertoire);
  // The directory text of the shared journal files.
  std::wstring _sGetOperationDirectory() const;
  const CItem* _xpclItem(const wchar_t* pszItem) const;

  CTableAccess* m_pclAcces = nullptr;  // one table-manager hold
  CTableDesc* m_pclDesc = nullptr;     // one reference
  bool m_bInit = false;
  CContext* m_pclContexte = nullptr;
  CTableAccess* m_pclJournalise = nullptr;  // not owned
  std::wstring m_sNomPhysique;
  std::wstring m_sNomLogique;
  std::wstring m_sChemin;
  std::wstring m_sRepertoire;
  bool m_bVerrou = false;
  bool m_bRepertoireVerrouille = false;
};

class CJournalIdTable : public CJournalTable {
 public:
  static constexpr const wchar_t* kNOM = L"JournalIdentification";
  // The journal file identifier of the pair (journaled table, save table;
  // null: none), its row added when missing.
  i64 xllGetSaveTableId(CTable* pclJournalise, CTable* pclSauvegarde);

 protected:
  void _vxInitJnlTableName() override;
  void _vxAddItems(CTableDesc* pclDesc) override;
  const wchar_t* _vpszGetPassword() override;

 private:
  bool __xbNommeLeFichier(const std::wstring& sChemin) const;
  void __xAjouteLigne(const std::string& sSource, const std::string& sJnl, const std::wstring& sChemin);
};

class CJournalOpTable : public CJournalTable {
 public:
  static constexpr const wchar_t* kNOM = L"JournalOperation";
  // One operation row; an identifier above 65,535 is 71106.
  void xJournal(i64 llIdFichier, const COpInfo& st, i64 llAvant, i64 llApres);

 protected:
  void _vxInitJnlTableName() override;
  void _vxAddItems(CTableDesc* pclDesc) override;
  const wchar_t* _vpszGetPassword() override;
};

// The text of a wide text in the current code page (empty for null).
std::string JNL_sEnHuitBits(const wchar_t* psz);

}  // namespace vj
