#include "db/access/CJournalTable.h"

#include "util/strings/StringCompare.h"

namespace vj {

namespace {

struct STJournalAlias {
  const wchar_t* pszAnglais;
  const wchar_t* pszFrancais;
};

constexpr STJournalAlias g_astJournalAlias[] = {
    {L"JNLFile_ID", L"ID_FichierJNL"},
    {L"Source_File_GUID", L"GUID_Fichier_Source"},
    {L"JNL_File_GUID", L"GUID_Fichier_JNL"},
    {L"Source_File_Location", L"Emplacement_Fichier_Source"},
    {L"Operation_ID", L"ID_Operation"},
    {L"Record_Number", L"Numero_Enregistrement"},
    {L"Source_Record_Backup_ID", L"ID_Sauvegarde_Enregistrement_Original"},
    {L"Modified_Record_Backup_ID", L"ID_Sauvegarde_Enregistrement_Modifi\u00e9"},
    {L"KLFunction_ID", L"ID_FonctionKL"},
    {L"WorkStation_Name", L"Poste_Nom"},
    {L"Workstation_IPAddress", L"Poste_AdresseIP"},
    {L"HPost_ID", L"HPosteID"},
    {L"Application", L"Application"},
    {L"HLogInfoMsg", L"HJournalInfoMsg"},
    {L"Client_Workstation_Time", L"Heure_Poste_Client"},
    {L"Replica_ID", L"ID_Replica"},
    {L"ID_Backup", L"ID_Sauvegarde"},
    {L"Record_Status", L"Etat_Enregistrement"},
};

}  // namespace

const wchar_t* CJournalTable::pszGetFrenchItemName(const wchar_t* pszNom) {
  if (pszNom == nullptr) return nullptr;
  for (const STJournalAlias& st : g_astJournalAlias)
    if (STR_nCompareW(st.pszAnglais, pszNom, 1) == 0) return st.pszFrancais;
  return nullptr;
}

}  // namespace vj
