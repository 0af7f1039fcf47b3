#include "db/lang/TablesQB7.h"

#include <array>
#include <cstdio>
#include <string>

#include "db/lang/FonctionsQB7.h"
#include "db/lang/TypesQB7.h"
#include "util/module/BlocNomComposante.h"

namespace vj {

// ---- Text constants: a library symbol each, of the constant's name
const wchar_t hDroitCreationBDD[] = L"A#";
const wchar_t hDroitSuppressionBDD[] = L"B#";
const wchar_t hDroitConnexion[] = L"C#";
const wchar_t hDroitConnexionCryptee[] = L"D#";
const wchar_t hDroitCreationFichier[] = L"E#";
const wchar_t hDroitLecture[] = L"F#";
const wchar_t hDroitAjout[] = L"G#";
const wchar_t hDroitModification[] = L"H#";
const wchar_t hDroitSuppression[] = L"I#";
const wchar_t hDroitSuppressionFichier[] = L"J#";
const wchar_t hDroitModifAuto[] = L"K#";
const wchar_t hDroitMaintenance[] = L"L#";
const wchar_t hDroitChangeLiaison[] = L"M#";
const wchar_t hDroitBlocage[] = L"N#";
const wchar_t hDroitGereDoublon[] = L"O#";
const wchar_t hDroitChangeProprietaire[] = L"P#";
const wchar_t hDroitChangeDroit[] = L"Q#";
const wchar_t hDroitGestionUtilisateur[] = L"R#";
const wchar_t hDroitArretServeur[] = L"S#";
const wchar_t hDroitChangeMotDePasse[] = L"T#";
const wchar_t hDroitDeconnecteClient[] = L"U#";
const wchar_t hDroitEnvoieMessageVersClient[] = L"V#";
const wchar_t hDroitInterditAccesBaseDeDonnees[] = L"W#";
const wchar_t hDroitGereIntegrite[] = L"X#";
const wchar_t hDroitVisualisationUtilisateur[] = L"Y#";
const wchar_t hDroitGestionServeur[] = L"Z#";
const wchar_t hDroitPriorite[] = L"AA#";
const wchar_t hDroitGestionProcedure[] = L"AB#";
const wchar_t hDroitExecutionProcedure[] = L"AC#";
const wchar_t hDroitDeboguer[] = L"AD#";
const wchar_t hDroitSauvegarde[] = L"AE#";
const wchar_t hDroitGestionTrigger[] = L"AF#";
const wchar_t hDroitGereTache[] = L"AG#";
const wchar_t hDroitLectureLogStat[] = L"AH#";
const wchar_t hDroitReplicationServeur[] = L"AI#";
const wchar_t hDroitCreationVue[] = L"AJ#";
const wchar_t hDroitSuppressionVue[] = L"AK#";
const wchar_t hDroitTous[] = L"ALL#";
const wchar_t hAutorise[] = L"O";
const wchar_t hInterdit[] = L"N";
const wchar_t hHerite_[] = L"H";
const wchar_t hLangueCreation[] = L"##CREATION##\t##CREATION##\t##CREATION##";
const wchar_t hLangueTriRapide[] = L"##FASTSORT##\t\t";
const wchar_t hLangueTriBinaire[] = L"##BINARY##\t\t";
const wchar_t hServeurAccess2000[] = L"Microsoft.JET.OLEDB.4.0";
const wchar_t hOledbAccess2000[] = L"Microsoft.Jet.OLEDB.4.0";
const wchar_t hServeurAccess97[] = L"Microsoft.JET.OLEDB.3.51";
const wchar_t hOledbAccess97[] = L"Microsoft.Jet.OLEDB.3.51";
const wchar_t hServeurOracle8[] = L"OraOLEDB.Oracle";
const wchar_t hServeurOracle_Microsoft[] = L"MSDAORA";
const wchar_t hServeurSQLServer[] = L"SQLOLEDB";
const wchar_t hServeurExcel97[] = L"Microsoft.Jet.OLEDB.3.51;Extended Properties=Excel 8.0;";
const wchar_t hServeurExcel2000[] = L"Microsoft.Jet.OLEDB.4.0;Extended Properties=Excel 8.0;";
const wchar_t hServeurLotus4[] = L"Microsoft.Jet.OLEDB.4.0;Extended Properties=Lotus WK4;";
const wchar_t hServeurDBase5[] = L"Microsoft.Jet.OLEDB.4.0;Extended Properties=dBase 5.0;";
const wchar_t hODBC[] = L"MSDASQL";
const wchar_t hOledbAccess2007[] = L"Microsoft.ACE.OLEDB.12.0";
const wchar_t hOledbExcel2007[] = L"Microsoft.ACE.OLEDB.12.0;Extended Properties=Excel 12.0;";
const wchar_t hAccesNatifOracle[] = L"VornixOracle";
const wchar_t hAccesNatifSQLServer[] = L"VornixSQLServer";
const wchar_t hAccesNatifAS400[] = L"VornixAS400";
const wchar_t hAccesNatifSybase[] = L"VornixSybase";
const wchar_t hAccesNatifMySQL[] = L"VornixMySQL";
const wchar_t hAccesNatifXBase[] = L"VornixXBase";
const wchar_t hAccesNatifDB2[] = L"VornixDB2";
const wchar_t hAccesNatifInformix[] = L"VornixInformix";
const wchar_t hAccesNatifProgress[] = L"VornixProgress";
const wchar_t hAccesNatifXML[] = L"VornixXML";
const wchar_t hAccesNatifOracleLite[] = L"VornixOracleLite";
const wchar_t hAccesNatifSQLServerMobile[] = L"VornixSQLServerMobile";
const wchar_t hAccesNatifPostgreSQL[] = L"VornixPostgreSQL";
const wchar_t hAccesNatifSQLite[] = L"VornixSQLite";
const wchar_t hAccesNatifSQLAzure[] = L"VornixSQLAzure";
const wchar_t hAccesNatifMariaDB[] = L"VornixMariaDB";
const wchar_t hAccesQB7[] = L"VornixQB7";
const wchar_t hAccesQBClientServeur[] = L"VornixClientServeurQB";

// The type references, stored as quoted: each accented letter of a type
// name as the two characters that its own UTF-8 bytes make in Latin-1.
const char* const gstTabTypeRef7[kNB_TYPEREF_QB7 + 1] = {
    "+:007:7:QB:Enregistrement",
    "+:007:8:QB:RubriqueEnregistrement",
    "+:007:1:QB:hDescriptionSauvegarde",
    "+:007:2:QB:hT\xC3\x83\xC2\xA2" "chePlanifi\xC3\x83\xC2\xA9" "e",
    "+:007:0:QB:IndexFullText",
    "+:007:4:QB:hOptimisationPlanifi\xC3\x83\xC2\xA9" "e",
    "+:007:6:QB:hRSConfig",
    "+:007:9:QB:hPlanificationVueMat\xC3\x83\xC2\xA9" "rialis\xC3\x83\xC2\xA9" "e",
    "+:000:6:VM:D\xC3\x83\xC2\xA9" "finition",
    "+:007:3:QB:hPlanification",
    "+:007:5:QB:hParam\xC3\x83\xC2\xA8" "treFichier",
    nullptr,
};

const char* const gpszTabAide7[4] = {"", "", "", nullptr};

namespace {

struct STConstanteTexteQB7 {
  const char* pszNom;
  const wchar_t* pszValeur;
};

// The text constants in table order. The OLE DB providers but the last
// are declared twice: the first entry names the constant in French, the
// second in English (the same name).
constexpr STConstanteTexteQB7 kTAB_TEXTES_QB7[] = {
    {"hDroitCreationBDD", hDroitCreationBDD}, {"hDroitSuppressionBDD", hDroitSuppressionBDD},
    {"hDroitConnexion", hDroitConnexion}, {"hDroitConnexionCryptee", hDroitConnexionCryptee},
    {"hDroitCreationFichier", hDroitCreationFichier}, {"hDroitLecture", hDroitLecture},
    {"hDroitAjout", hDroitAjout}, {"hDroitModification", hDroitModification},
    {"hDroitSuppression", hDroitSuppression}, {"hDroitSuppressionFichier", hDroitSuppressionFichier},
    {"hDroitModifAuto", hDroitModifAuto}, {"hDroitMaintenance", hDroitMaintenance},
    {"hDroitChangeLiaison", hDroitChangeLiaison}, {"hDroitBlocage", hDroitBlocage},
    {"hDroitGereDoublon", hDroitGereDoublon}, {"hDroitChangeProprietaire", hDroitChangeProprietaire},
    {"hDroitChangeDroit", hDroitChangeDroit}, {"hDroitGestionUtilisateur", hDroitGestionUtilisateur},
    {"hDroitArretServeur", hDroitArretServeur}, {"hDroitChangeMotDePasse", hDroitChangeMotDePasse},
    {"hDroitDeconnecteClient", hDroitDeconnecteClient},
    {"hDroitEnvoieMessageVersClient", hDroitEnvoieMessageVersClient},
    {"hDroitInterditAccesBaseDeDonnees", hDroitInterditAccesBaseDeDonnees},
    {"hDroitGereIntegrite", hDroitGereIntegrite}, {"hDroitVisualisationUtilisateur", hDroitVisualisationUtilisateur},
    {"hDroitGestionServeur", hDroitGestionServeur}, {"hDroitPriorite", hDroitPriorite},
    {"hDroitGestionProcedure", hDroitGestionProcedure}, {"hDroitExecutionProcedure", hDroitExecutionProcedure},
    {"hDroitDeboguer", hDroitDeboguer}, {"hDroitSauvegarde", hDroitSauvegarde},
    {"hDroitGestionTrigger", hDroitGestionTrigger}, {"hDroitGereTache", hDroitGereTache},
    {"hDroitLectureLogStat", hDroitLectureLogStat}, {"hDroitReplicationServeur", hDroitReplicationServeur},
    {"hDroitCreationVue", hDroitCreationVue}, {"hDroitSuppressionVue", hDroitSuppressionVue},
    {"hDroitTous", hDroitTous}, {"hAutorise", hAutorise}, {"hInterdit", hInterdit}, {"hHerite_", hHerite_},
    {"hLangueCreation", hLangueCreation}, {"hLangueTriRapide", hLangueTriRapide},
    {"hLangueTriBinaire", hLangueTriBinaire},
    {"hServeurAccess2000", hServeurAccess2000}, {"hOledbAccess2000", hOledbAccess2000},
    {"hServeurAccess97", hServeurAccess97}, {"hOledbAccess97", hOledbAccess97},
    {"hServeurOracle8", hServeurOracle8}, {"hServeurOracle_Microsoft", hServeurOracle_Microsoft},
    {"hServeurSQLServer", hServeurSQLServer}, {"hServeurExcel97", hServeurExcel97},
    {"hServeurExcel2000", hServeurExcel2000}, {"hServeurLotus4", hServeurLotus4},
    {"hServeurDBase5", hServeurDBase5}, {"hODBC", hODBC}, {"hOledbAccess2007", hOledbAccess2007},
    {"hOledbExcel2007", hOledbExcel2007},
    {"hServeurAccess2000", hServeurAccess2000}, {"hOledbAccess2000", hOledbAccess2000},
    {"hServeurAccess97", hServeurAccess97}, {"hOledbAccess97", hOledbAccess97},
    {"hServeurOracle8", hServeurOracle8}, {"hServeurOracle_Microsoft", hServeurOracle_Microsoft},
    {"hServeurSQLServer", hServeurSQLServer}, {"hServeurExcel97", hServeurExcel97},
    {"hServeurExcel2000", hServeurExcel2000}, {"hServeurLotus4", hServeurLotus4},
    {"hServeurDBase5", hServeurDBase5}, {"hODBC", hODBC}, {"hOledbAccess2007", hOledbAccess2007},
    {"hAccesNatifOracle", hAccesNatifOracle}, {"hAccesNatifSQLServer", hAccesNatifSQLServer},
    {"hAccesNatifAS400", hAccesNatifAS400}, {"hAccesNatifSybase", hAccesNatifSybase},
    {"hAccesNatifMySQL", hAccesNatifMySQL}, {"hAccesNatifXBase", hAccesNatifXBase},
    {"hAccesNatifDB2", hAccesNatifDB2}, {"hAccesNatifInformix", hAccesNatifInformix},
    {"hAccesNatifProgress", hAccesNatifProgress}, {"hAccesNatifXML", hAccesNatifXML},
    {"hAccesNatifOracleLite", hAccesNatifOracleLite}, {"hAccesNatifSQLServerMobile", hAccesNatifSQLServerMobile},
    {"hAccesNatifPostgreSQL", hAccesNatifPostgreSQL}, {"hAccesNatifSQLite", hAccesNatifSQLite},
    {"hAccesNatifSQLAzure", hAccesNatifSQLAzure}, {"hAccesNatifMariaDB", hAccesNatifMariaDB},
    {"hAccesQB7", hAccesQB7}, {"hAccesQBClientServeur", hAccesQBClientServeur},
};
constexpr int kNB_TEXTES_QB7 = static_cast<int>(std::size(kTAB_TEXTES_QB7));
static_assert(kNB_TEXTES_QB7 == 89);
constexpr int kPREMIER_FOURNISSEUR_QB7 = 44;  // the French entries of the providers
constexpr int kPREMIER_DOUBLE_QB7 = 58;       // their English entries
constexpr int kNB_DOUBLES_QB7 = 13;
// Then the integer constants (type 8), and the six declared without value.
constexpr int kNB_ENTIERS_QB7 = 417;
constexpr std::uint32_t kTAB_TYPES_SANS_VALEUR_QB7[6] = {0, 0, 0x33, 0x33, 0x34, 0x34};

constexpr std::uint64_t kFLAG_FRANCAIS_QB7 = std::uint64_t{1} << 22;
constexpr std::uint64_t kFLAG_ANGLAIS_QB7 = std::uint64_t{1} << 23;
// Flags of our constants and variables (availability bits the machine
// checks): available everywhere; the kind word 0x81 above them.
constexpr std::uint64_t kFLAGS_CONSTANTE_QB7 = 0x11000010 | (std::uint64_t{0x81} << 32);
constexpr std::uint32_t kFLAGS_VARIABLE_QB7 = 0x11000010;

// The type of each variable (1 to 97).
std::uint8_t nTypeVariableQB7(int n) {
  switch (n) {
    case 1: case 4: case 6: case 8: case 11: case 12: case 29: case 30: case 34: case 39: case 45: case 51:
    case 65: case 66: case 90:
      return 1;
    case 7: case 9: case 10: case 16: case 17: case 18: case 19: case 22: case 23: case 25: case 32: case 37:
    case 40: case 42: case 44: case 47: case 48: case 49: case 52: case 67: case 78: case 83: case 89: case 94:
      return 8;
    case 15: case 21: case 24: case 27: case 33: case 38: case 50: case 64: case 96:
      return 9;
    case 77: return 0x0E;
    case 68: return 0x18;
    case 59: return 0x1C;
    case 41: return 0x3A;
    case 2: case 3: case 20: return 0x51;
    default: return 0x79;
  }
}

// The properties: type code and flags, by property number (0 to 137;
// 138 and 139 name none).
std::uint32_t nTypeProprieteQB7(int n) {
  if (n < 48) return 8;
  if (n < 101) return 0x79;
  if (n < 127) return 1;
  if (n < 131) return 0x1F;
  if (n < 134) return 0x7E;
  constexpr std::uint32_t kRESTE[4] = {9, 0x18, 0x19, 9};
  return kRESTE[n - 134];
}
std::uint32_t nFlagsProprieteQB7(int n) {
  if (n < 101) return 0x1000000;
  if (n < 112) return 0x3200200;
  if (n < 122) return 0x3200002;
  if (n < 127) return 0x3000000;
  if (n < 131) return 0x3200202;
  if (n < 135) return 0x3200000;
  return 0x3200201;
}
// The access row of a property: readable and writable from every column
// (bit 3 clear and bit 2 clear), in a few shapes.
std::array<std::uint8_t, kLARGEUR_ACCES_QB7> tabAccesQB7(int n) {
  if (n == 0) return {5, 5, 5, 0xF, 0xF, 0xF, 5, 5};
  if (n <= 27) return {5, 0, 0, 0xF, 0, 0, 0, 0};
  if (n <= 51) return {0, 5, 0, 0, 0xF, 0, 0, 0};
  return {5, 0, 0, 0, 0, 0, 0, 0};
}

const char* s_pszIdentifiantQB7(std::uintptr_t n) { return reinterpret_cast<const char*>(n); }

// The names of the elements other than the functions, by identifier.
struct STNomsQB7 {
  std::vector<std::string> tabNom;  // index: identifier - kPREMIER_ID_CONSTANTE_QB7
  STNomsQB7() {
    for (int i = 0; i < kNB_CONSTANTES_QB7; ++i) {
      if (i < kNB_TEXTES_QB7) {
        tabNom.emplace_back(kTAB_TEXTES_QB7[i].pszNom);
      } else if (i < kNB_TEXTES_QB7 + kNB_ENTIERS_QB7) {
        tabNom.push_back("hConstanteQB" + std::to_string(i - kNB_TEXTES_QB7 + 1));
      } else {
        tabNom.push_back("hConstanteQBSansValeur" + std::to_string(i - kNB_TEXTES_QB7 - kNB_ENTIERS_QB7 + 1));
      }
    }
    for (int n = 1; n <= kNB_VARIABLES_QB7; ++n) tabNom.push_back("hVariableQB" + std::to_string(n));
    for (int n = 0; n < kNB_PROPRIETES_QB7; ++n) tabNom.push_back("hProprieteQB" + std::to_string(n));
  }
  static const STNomsQB7& s_st() {
    static const STNomsQB7 st;
    return st;
  }
};

}  // namespace

const char* pszNomElementQB7(std::uint32_t nIdentifiant) {
  if (nIdentifiant >= 1 && nIdentifiant <= static_cast<std::uint32_t>(kNB_FONCTIONS_QB7)) {
    return gtabFonctionQB7[nIdentifiant - 1].pszNom;
  }
  if (nIdentifiant >= kPREMIER_ID_CLASSE_QB7) return pszNomElementTypesQB7(nIdentifiant);
  const STNomsQB7& st = STNomsQB7::s_st();
  if (nIdentifiant < kPREMIER_ID_CONSTANTE_QB7 || nIdentifiant - kPREMIER_ID_CONSTANTE_QB7 >= st.tabNom.size()) {
    return nullptr;
  }
  return st.tabNom[nIdentifiant - kPREMIER_ID_CONSTANTE_QB7].c_str();
}

STTablesQB7::STTablesQB7() : gstTabConstante7{}, gstTabVariable7{}, gstTabPropriete7{}, gnTabPropAccess7{} {
  for (int i = 0; i < kNB_CONSTANTES_QB7; ++i) {
    STKLConstante& st = gstTabConstante7[i];
    const std::uint32_t nId = kPREMIER_ID_CONSTANTE_QB7 + static_cast<std::uint32_t>(i);
    st.pszNom[0] = s_pszIdentifiantQB7(nId);
    st.pszNom[1] = s_pszIdentifiantQB7(0x70000 + nId);  // the second number, distinct per constant
    st.pszNom[2] = nullptr;
    st.nFlags = kFLAGS_CONSTANTE_QB7;
    std::uint32_t nType = 0;
    if (i < kNB_TEXTES_QB7) {
      nType = 0x7A;
      st.nValeur = reinterpret_cast<std::intptr_t>(kTAB_TEXTES_QB7[i].pszValeur);
      if (i >= kPREMIER_FOURNISSEUR_QB7 && i < kPREMIER_FOURNISSEUR_QB7 + kNB_DOUBLES_QB7) {
        st.nFlags |= kFLAG_FRANCAIS_QB7;
      }
      if (i >= kPREMIER_DOUBLE_QB7 && i < kPREMIER_DOUBLE_QB7 + kNB_DOUBLES_QB7) st.nFlags |= kFLAG_ANGLAIS_QB7;
    } else if (i < kNB_TEXTES_QB7 + kNB_ENTIERS_QB7) {
      nType = 8;
      st.nValeur = i - kNB_TEXTES_QB7 + 1;
    } else {
      nType = kTAB_TYPES_SANS_VALEUR_QB7[i - kNB_TEXTES_QB7 - kNB_ENTIERS_QB7];
      // The two of type 0 are of kind 0x80.
      if (nType == 0) st.nFlags = (st.nFlags & 0xFFFFFFFF) | (std::uint64_t{0x80} << 32);
      st.nValeur = 0;
    }
    st.nType = nType << 8 | 7;
  }
  for (int i = 0; i < kNB_VARIABLES_QB7; ++i) {
    STKLVariable& st = gstTabVariable7[i];
    st.pszNom[0] = s_pszIdentifiantQB7(kPREMIER_ID_VARIABLE_QB7 + static_cast<std::uint32_t>(i));
    st.nFlags = kFLAGS_VARIABLE_QB7;
    st.nReserve = static_cast<std::uint16_t>(i + 1);
    st.nComposante = 7;
    st.nEtat = nTypeVariableQB7(i + 1);
  }
  for (int i = 0; i < kNB_PROPRIETES_QB7; ++i) {
    STKLPropriete& st = gstTabPropriete7[i];
    st.pszNom[0] = s_pszIdentifiantQB7(kPREMIER_ID_PROPRIETE_QB7 + static_cast<std::uint32_t>(i));
    st.nFlags = nFlagsProprieteQB7(i) | (std::uint64_t{0x80} << 32);
    st.nType = nTypeProprieteQB7(i);
    st.nPropriete = static_cast<std::uint16_t>(i);
    st.nComposante = 7;
    const auto tab = tabAccesQB7(i);
    for (int c = 0; c < kLARGEUR_ACCES_QB7; ++c) gnTabPropAccess7[i * kLARGEUR_ACCES_QB7 + c] = tab[c];
  }
  // The names block: three names per element, by identifier; the
  // French-only and English-only entries give one name each.
  const std::uint32_t nDernier = kDERNIER_ID_CLASSE_QB7;
  std::vector<CBlocNomComposante::Noms> tabNoms;
  tabNoms.reserve(nDernier);
  for (std::uint32_t n = 1; n <= nDernier; ++n) {
    const char* psz = pszNomElementQB7(n);
    tabNoms.push_back({psz, psz, std::string()});
  }
  gbyBlocNom = CBlocNomComposante::s_Ecrit(tabNoms);
}

const STTablesQB7& STTablesQB7::s_stGet() {
  static const STTablesQB7 st;
  return st;
}

namespace {
void* s_pNombreQB7(std::intptr_t n) { return reinterpret_cast<void*>(n); }
void* s_pAdresseQB7(const void* p) { return const_cast<void*>(p); }
}  // namespace

void* pInfoComposanteQB7(unsigned int nCode, unsigned long nIndice) {
  switch (nCode) {
    case 0: return s_pNombreQB7(13);
    case 1: return s_pNombreQB7(7);
    case 2: return s_pNombreQB7(1190);
    case 3: case 44: return s_pNombreQB7(1);
    case 4: case 39: return nIndice < std::size(gpszTabAide7) ? s_pAdresseQB7(gpszTabAide7[nIndice]) : nullptr;
    case 13: return s_pAdresseQB7(STTablesQB7::s_stGet().gnTabPropAccess7);
    case 14: return s_pNombreQB7(kLARGEUR_ACCES_QB7);
    case 23: return s_pAdresseQB7(STTablesQB7::s_stGet().gstTabConstante7);
    case 24: return s_pNombreQB7(kNB_CONSTANTES_QB7);
    case 25: return s_pAdresseQB7(STTablesQB7::s_stGet().gstTabVariable7);
    case 26: return s_pNombreQB7(kNB_VARIABLES_QB7);
    case 29: return s_pAdresseQB7(gpstTabClasse7);
    case 30: return s_pNombreQB7(kNB_CLASSES_QB7);
    case 31: return s_pAdresseQB7(gstTabTypeRef7);
    case 32: return s_pNombreQB7(kNB_TYPEREF_QB7);
    case 33: return s_pAdresseQB7(gstTabFonction7);
    case 34: return s_pNombreQB7(kNB_FONCTIONS_QB7);
    case 35: return s_pAdresseQB7(STTablesQB7::s_stGet().gstTabPropriete7);
    case 36: return s_pNombreQB7(kNB_PROPRIETES_QB7);
    case 40: return s_pAdresseQB7(STTablesQB7::s_stGet().gbyBlocNom.data());
    case 41: return s_pNombreQB7(static_cast<std::intptr_t>(STTablesQB7::s_stGet().gbyBlocNom.size()));
    default: return nullptr;
  }
}

}  // namespace vj
