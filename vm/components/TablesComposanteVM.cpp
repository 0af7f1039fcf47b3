#include "vm/components/TablesComposanteVM.h"

#include <array>
#include <initializer_list>
#include <string_view>
#include <utility>

#include "include/IKLLibrary.h"
#include "vm/Source/CVM.h"
#include "util/module/BlocNomComposante.h"
#include "vm/components/StubsClassesVM.h"
#include "vm/components/StubsComposanteVM.h"
#include "vm/module/CComposanteVM.h"
#include "vm/types/CTypeCommun.h"

namespace vj {

namespace {

using Noms = std::array<std::string, 3>;

// One function entry: its implementation name (the French name), its
// number of syntaxes, the position whose syntax array it uses (-1: its
// own), its identifier, its kind, whether no syntax has a body here, and
// whether it runs without the language's critical section.
struct STFonctionVM {
  const char* pszNom;
  std::uint8_t nSyntaxes;
  std::int16_t nPartage;
  std::uint16_t nIdentifiant;
  std::uint8_t eGenre;
  bool bSansCorps;
  bool bSansSection;
};

constexpr std::uint8_t GENRE_NORMAL = CTablesComposanteVM::GENRE_NORMAL;
constexpr std::uint8_t GENRE_FRANCAIS = CTablesComposanteVM::GENRE_FRANCAIS;
constexpr std::uint8_t GENRE_ANGLAIS = CTablesComposanteVM::GENRE_ANGLAIS;

constexpr STFonctionVM gtabFonctionVM[CTablesComposanteVM::kNB_FONCTIONS] = {
    {"ExecuteTraitement", 4, -1, 0, GENRE_NORMAL, false, true},  // 0
    {"Timer", 3, -1, 1, GENRE_NORMAL, false, false},  // 1
    {"FinTimer", 2, -1, 2, GENRE_NORMAL, false, false},  // 2
    {"ChargeVJL", 1, -1, 3, GENRE_NORMAL, false, false},  // 3
    {"DechargeVJL", 1, -1, 4, GENRE_NORMAL, false, false},  // 4
    {"EnModeTest", 2, -1, 5, GENRE_NORMAL, false, true},  // 5
    {"LigneCommande", 4, -1, 6, GENRE_NORMAL, false, false},  // 6
    {"TypeVariable", 1, -1, 7, GENRE_NORMAL, false, true},  // 7
    {"Dimension", 2, -1, 8, GENRE_NORMAL, false, true},  // 8
    {"Compile", 2, -1, 9, GENRE_NORMAL, false, false},  // 9
    {"ErreurInfo", 3, -1, 10, GENRE_NORMAL, false, true},  // 10
    {"ExceptionInfo", 3, -1, 11, GENRE_NORMAL, false, false},  // 11
    {"ExceptionDeclenche", 2, -1, 12, GENRE_NORMAL, false, false},  // 12
    {"TypeVar", 1, -1, 13, GENRE_NORMAL, false, true},  // 13
    {"Nation", 2, -1, 14, GENRE_NORMAL, false, true},  // 14
    {"MessTraduit", 2, -1, 15, GENRE_NORMAL, false, false},  // 15
    {"ExceptionActive", 1, -1, 16, GENRE_NORMAL, false, false},  // 16
    {"FinProgramme", 1, -1, 17, GENRE_NORMAL, false, false},  // 17
    {"AppelDLL32", 3, -1, 18, GENRE_NORMAL, false, true},  // 18
    {"AnsiVersOem", 1, -1, 19, GENRE_NORMAL, false, true},  // 19
    {"Asc", 1, -1, 20, GENRE_NORMAL, false, true},  // 20
    {"Caract", 1, -1, 21, GENRE_NORMAL, false, true},  // 21
    {"ChaineOccurrence", 4, -1, 22, GENRE_NORMAL, false, true},  // 22
    {"ChargeDLL", 1, -1, 23, GENRE_NORMAL, false, true},  // 23
    {"Complete", 2, -1, 24, GENRE_NORMAL, false, true},  // 24
    {"CompleteRep", 1, -1, 25, GENRE_NORMAL, false, true},  // 25
    {"DechargeDLL", 1, -1, 26, GENRE_NORMAL, false, true},  // 26
    {"Droite", 2, -1, 27, GENRE_NORMAL, false, true},  // 27
    {"ExtraitChaine", 5, -1, 28, GENRE_NORMAL, false, true},  // 28
    {"Gauche", 2, -1, 29, GENRE_NORMAL, false, true},  // 29
    {"Instance", 1, -1, 30, GENRE_NORMAL, false, true},  // 30
    {"Inverse", 1, -1, 31, GENRE_NORMAL, false, true},  // 31
    {"Majuscule", 1, -1, 32, GENRE_NORMAL, false, true},  // 32
    {"Milieu", 2, -1, 33, GENRE_NORMAL, false, true},  // 33
    {"Minuscule", 1, -1, 34, GENRE_NORMAL, false, true},  // 34
    {"OemVersAnsi", 1, -1, 35, GENRE_NORMAL, false, true},  // 35
    {"Position", 6, -1, 36, GENRE_NORMAL, false, true},  // 36
    {"Remplace", 5, -1, 37, GENRE_NORMAL, false, true},  // 37
    {"Repete", 1, -1, 38, GENRE_NORMAL, false, true},  // 38
    {"SansAccent", 1, -1, 39, GENRE_NORMAL, false, true},  // 39
    {"SansEspace", 2, -1, 40, GENRE_NORMAL, false, true},  // 40
    {"Taille", 1, -1, 41, GENRE_NORMAL, false, true},  // 41
    {"Transfert", 1, -1, 42, GENRE_NORMAL, false, true},  // 42
    {"Val", 3, -1, 43, GENRE_NORMAL, false, true},  // 43
    {"VersionVornix", 2, -1, 44, GENRE_NORMAL, false, true},  // 44
    {"Execute", 1, -1, 45, GENRE_NORMAL, false, true},  // 45
    {"ChargeErreur", 1, -1, 46, GENRE_NORMAL, false, false},  // 46
    {"ChargeProcedure", 2, -1, 47, GENRE_NORMAL, false, false},  // 47
    {"DechargeProcedure", 2, -1, 48, GENRE_NORMAL, false, false},  // 48
    {"ThreadExecute", 1, -1, 49, GENRE_NORMAL, false, false},  // 49
    {"ThreadAttend", 2, -1, 50, GENRE_NORMAL, false, false},  // 50
    {"ThreadArrete", 3, -1, 51, GENRE_NORMAL, false, false},  // 51
    {"ThreadAttendSignal", 2, -1, 52, GENRE_NORMAL, false, false},  // 52
    {"ThreadEnvoieSignal", 1, -1, 53, GENRE_NORMAL, false, false},  // 53
    {"ThreadSuspend", 1, -1, 54, GENRE_NORMAL, false, false},  // 54
    {"ThreadReprend", 1, -1, 55, GENRE_NORMAL, false, false},  // 55
    {"ThreadPriorite", 2, -1, 56, GENRE_NORMAL, false, false},  // 56
    {"ThreadEtat", 1, -1, 57, GENRE_NORMAL, false, false},  // 57
    {"ThreadMode", 2, -1, 58, GENRE_NORMAL, false, false},  // 58
    {"SectionCritiqueDebut", 2, -1, 59, GENRE_NORMAL, false, true},  // 59
    {"SectionCritiqueFin", 2, -1, 60, GENRE_NORMAL, false, true},  // 60
    {"Convert", 1, -1, 61, GENRE_NORMAL, false, true},  // 61
    {"TimerSys", 3, -1, 62, GENRE_NORMAL, false, false},  // 62
    {"FinTimerSys", 2, -1, 63, GENRE_NORMAL, false, false},  // 63
    {"PoliceCree", 5, -1, 64, GENRE_NORMAL, false, false},  // 64
    {"PoliceSelect", 7, -1, 65, GENRE_NORMAL, true, false},  // 65
    {"AppliControle", 3, -1, 66, GENRE_NORMAL, true, false},  // 66
    {"VariantConvertit", 1, -1, 67, GENRE_NORMAL, false, false},  // 67
    {"SemaphoreCree", 4, -1, 68, GENRE_NORMAL, false, false},  // 68
    {"SemaphoreDetruit", 1, -1, 69, GENRE_NORMAL, false, false},  // 69
    {"SemaphoreDebut", 2, -1, 70, GENRE_NORMAL, false, false},  // 70
    {"SemaphoreFin", 2, -1, 71, GENRE_NORMAL, false, false},  // 71
    {"SignalCree", 4, -1, 72, GENRE_NORMAL, false, false},  // 72
    {"SignalDetruit", 1, -1, 73, GENRE_NORMAL, false, false},  // 73
    {"SignalAttend", 6, -1, 74, GENRE_NORMAL, false, false},  // 74
    {"SignalModifie", 2, -1, 75, GENRE_NORMAL, false, false},  // 75
    {"_SignalAttendPlusieurs", 1, -1, 76, GENRE_NORMAL, false, false},  // 76
    {"EnumereElement", 3, -1, 77, GENRE_NORMAL, false, false},  // 77
    {"EnumerationVerifieValeur", 1, -1, 78, GENRE_NORMAL, false, false},  // 78
    {"ChaineCompare", 2, -1, 79, GENRE_NORMAL, false, true},  // 79
    {"ChaineFormate", 2, -1, 80, GENRE_NORMAL, false, true},  // 80
    {"ChaineConstruit", 1, -1, 81, GENRE_NORMAL, false, true},  // 81
    {"ProjetInfo", 2, -1, 82, GENRE_NORMAL, false, false},  // 82
    {"ChaineRecupere", 1, -1, 83, GENRE_NORMAL, false, true},  // 83
    {"AppelInterface", 2, -1, 84, GENRE_NORMAL, false, true},  // 84
    {"PositionOccurrence", 4, -1, 85, GENRE_NORMAL, false, true},  // 85
    {"fRepExe", 1, -1, 86, GENRE_NORMAL, false, false},  // 86
    {"DateHeureParDefaut", 2, -1, 87, GENRE_NORMAL, false, false},  // 87
    {"ChampClone", 3, -1, 88, GENRE_NORMAL, false, false},  // 88
    {"ModeExecution", 2, -1, 89, GENRE_NORMAL, false, false},  // 89
    {"API", 4, -1, 90, GENRE_NORMAL, false, true},  // 90
    {"TableauInfo", 2, -1, 91, GENRE_NORMAL, false, false},  // 91
    {"ChampSupprime", 1, -1, 92, GENRE_NORMAL, false, false},  // 92
    {"EnModeWeb", 1, -1, 93, GENRE_NORMAL, false, true},  // 93
    {"ChangeAlphabet", 5, -1, 94, GENRE_NORMAL, false, true},  // 94
    {"ChampExiste", 1, -1, 95, GENRE_NORMAL, false, false},  // 95
    {"ChampSansEspace", 1, -1, 96, GENRE_NORMAL, false, false},  // 96
    {"fRepDonnees", 1, -1, 97, GENRE_NORMAL, false, false},  // 97
    {"EnModeComposant", 1, -1, 98, GENRE_NORMAL, false, true},  // 98
    {"dbgSortieStandard", 1, -1, 99, GENRE_NORMAL, false, false},  // 99
    {"AnalyseurDebut", 2, -1, 100, GENRE_NORMAL, false, false},  // 100
    {"AnalyseurFin", 1, -1, 101, GENRE_NORMAL, false, false},  // 101
    {"TableauAjoute", 2, -1, 102, GENRE_NORMAL, false, true},  // 102
    {"TableauCherche", 1, -1, 103, GENRE_NORMAL, false, true},  // 103
    {"TableauCopie", 3, -1, 104, GENRE_NORMAL, false, true},  // 104
    {"TableauInsere", 2, -1, 105, GENRE_NORMAL, false, true},  // 105
    {"TableauSupprime", 1, -1, 106, GENRE_NORMAL, false, true},  // 106
    {"TableauSupprimeTout", 1, -1, 107, GENRE_NORMAL, false, true},  // 107
    {"TableauTrie", 4, -1, 108, GENRE_NORMAL, false, true},  // 108
    {"AnsiVersUnicode", 3, -1, 109, GENRE_NORMAL, false, true},  // 109
    {"UnicodeVersAnsi", 4, -1, 110, GENRE_NORMAL, false, true},  // 110
    {"ComposantInfo", 2, -1, 111, GENRE_NORMAL, false, false},  // 111
    {"AutomationEvenement", 2, -1, 112, GENRE_NORMAL, true, false},  // 112
    {"EnModePocket", 1, -1, 113, GENRE_NORMAL, false, true},  // 113
    {"ChangeClavier", 3, -1, 114, GENRE_NORMAL, false, false},  // 114
    {"EnModeJava", 1, -1, 115, GENRE_NORMAL, false, true},  // 115
    {"EnModePHP", 1, -1, 116, GENRE_NORMAL, false, true},  // 116
    {"ChronoDebut", 2, -1, 117, GENRE_NORMAL, false, false},  // 117
    {"ChronoFin", 2, -1, 118, GENRE_NORMAL, false, false},  // 118
    {"EnumereChamp", 2, -1, 119, GENRE_NORMAL, false, false},  // 119
    {"ConstruitVariantAutomation", 1, -1, 120, GENRE_NORMAL, true, false},  // 120
    {"ChaineVersUTF8", 2, -1, 121, GENRE_NORMAL, false, true},  // 121
    {"UTF8VersChaine", 2, -1, 122, GENRE_NORMAL, false, true},  // 122
    {"Serialise", 2, -1, 123, GENRE_NORMAL, false, false},  // 123
    {"Deserialise", 1, -1, 124, GENRE_NORMAL, false, false},  // 124
    {"ChronoValeur", 2, -1, 125, GENRE_NORMAL, false, false},  // 125
    {"ErreurChangeParametre", 3, -1, 126, GENRE_NORMAL, false, true},  // 126
    {"ExceptionChangeParametre", 2, -1, 127, GENRE_NORMAL, false, false},  // 127
    {"ErreurRestaureParametre", 1, -1, 128, GENRE_NORMAL, false, true},  // 128
    {"ExceptionRestaureParametre", 1, -1, 129, GENRE_NORMAL, false, false},  // 129
    {"MemoireVersFichier", 1, -1, 130, GENRE_NORMAL, false, false},  // 130
    {"FichierVersMemoire", 1, -1, 131, GENRE_NORMAL, false, false},  // 131
    {"VariableRAZ", 1, -1, 132, GENRE_NORMAL, false, false},  // 132
    {"dbgAssertion", 2, -1, 133, GENRE_NORMAL, false, false},  // 133
    {"dbgActiveAssertion", 2, -1, 134, GENRE_NORMAL, false, false},  // 134
    {"EnModeTabulex", 1, -1, 135, GENRE_NORMAL, false, true},  // 135
    {"FinAutomatismeProcedure", 2, -1, 136, GENRE_NORMAL, false, false},  // 136
    {"ErreurPropage", 2, -1, 137, GENRE_NORMAL, false, true},  // 137
    {"ErreurDeclenche", 2, -1, 138, GENRE_NORMAL, false, true},  // 138
    {"ExceptionPropage", 2, -1, 139, GENRE_NORMAL, false, false},  // 139
    {"ListeDLL", 1, -1, 140, GENRE_NORMAL, false, false},  // 140
    {"ComposantListe", 1, -1, 141, GENRE_NORMAL, false, false},  // 141
    {"ThreadPause", 1, -1, 142, GENRE_NORMAL, false, false},  // 142
    {"TableauAjouteLigne", 1, -1, 143, GENRE_NORMAL, false, true},  // 143
    {"TableauDeplace", 2, -1, 144, GENRE_NORMAL, false, true},  // 144
    {"TableauDeplaceLigne", 2, -1, 145, GENRE_NORMAL, false, true},  // 145
    {"TableauInsereLigne", 1, -1, 146, GENRE_NORMAL, false, true},  // 146
    {"TableauOccurrence", 1, -1, 147, GENRE_NORMAL, false, true},  // 147
    {"TableauSupprimeLigne", 1, -1, 148, GENRE_NORMAL, false, true},  // 148
    {"LangueVersNation", 2, -1, 149, GENRE_NORMAL, false, true},  // 149
    {"LangueVersAlphabet", 2, -1, 150, GENRE_NORMAL, false, true},  // 150
    {"LangueVersNom", 2, -1, 151, GENRE_NORMAL, false, true},  // 151
    {"NationVersLangue", 1, -1, 152, GENRE_NORMAL, false, true},  // 152
    {"dbgInfo", 2, -1, 153, GENRE_NORMAL, false, false},  // 153
    {"ComposantCharge", 3, -1, 154, GENRE_NORMAL, false, false},  // 154
    {"fRepTabulex", 3, -1, 155, GENRE_NORMAL, false, false},  // 155
    {"ComposantLocalise", 1, -1, 156, GENRE_NORMAL, false, false},  // 156
    {"EnModeTabulex", 1, 135, 135, GENRE_ANGLAIS, false, true},  // 157
    {"ComposantListe", 1, 141, 141, GENRE_FRANCAIS, false, false},  // 158
    {"ComposantListe", 1, 141, 141, GENRE_ANGLAIS, false, false},  // 159
    {"EnModeAJAX", 1, -1, 160, GENRE_NORMAL, false, true},  // 160
    {"APIParametre", 2, -1, 161, GENRE_NORMAL, false, true},  // 161
    {"ErreurPropage", 2, 137, 137, GENRE_ANGLAIS, false, true},  // 162
    {"TailleCommune", 2, -1, 163, GENRE_NORMAL, false, true},  // 163
    {"MessFramework", 1, -1, 164, GENRE_NORMAL, false, false},  // 164
    {"DecompleteRep", 1, -1, 165, GENRE_NORMAL, false, true},  // 165
    {"EnModeTestAutomatique", 1, -1, 166, GENRE_NORMAL, false, true},  // 166
    {"DotNetVersion", 3, -1, 167, GENRE_NORMAL, false, true},  // 167
    {"EnModeProcedureStockee", 1, -1, 168, GENRE_NORMAL, false, true},  // 168
    {"Trace", 1, -1, 169, GENRE_NORMAL, false, false},  // 169
    {"TraceDebut", 3, -1, 170, GENRE_NORMAL, false, false},  // 170
    {"TraceFin", 1, -1, 171, GENRE_NORMAL, false, false},  // 171
    {"EnModeAKP", 1, -1, 172, GENRE_NORMAL, false, true},  // 172
    {"EnModeMCU", 1, -1, 173, GENRE_NORMAL, false, true},  // 173
    {"EnModeTSE", 1, -1, 174, GENRE_NORMAL, false, true},  // 174
    {"EnModeSimulateur", 1, -1, 175, GENRE_NORMAL, false, true},  // 175
    {"fRepDonneesUtilisateur", 2, -1, 176, GENRE_NORMAL, false, true},  // 176
    {"fRepDonneesCommun", 2, -1, 177, GENRE_NORMAL, false, true},  // 177
    {"fRepGlobalUtilisateur", 1, -1, 178, GENRE_NORMAL, false, true},  // 178
    {"fRepGlobalCommun", 1, -1, 179, GENRE_NORMAL, false, true},  // 179
    {"TableauVersChaine", 3, -1, 180, GENRE_NORMAL, false, true},  // 180
    {"ChaineVersTableau", 3, -1, 181, GENRE_NORMAL, false, true},  // 181
    {"TableauAjouteTrie", 1, -1, 182, GENRE_NORMAL, false, true},  // 182
    {"DotNetDelegue", 1, -1, 183, GENRE_NORMAL, false, false},  // 183
    {"TableauVersCSV", 2, -1, 184, GENRE_NORMAL, false, true},  // 184
    {"CSVVersTableau", 2, -1, 185, GENRE_NORMAL, false, true},  // 185
    {"dbgActiveLog", 3, -1, 186, GENRE_NORMAL, false, false},  // 186
    {"dbgEtatLog", 2, -1, 187, GENRE_NORMAL, false, false},  // 187
    {"dbgOptionLog", 2, -1, 188, GENRE_NORMAL, false, false},  // 188
    {"dbgDebutEnregistrement", 2, -1, 189, GENRE_NORMAL, false, false},  // 189
    {"dbgFinEnregistrement", 1, -1, 190, GENRE_NORMAL, false, false},  // 190
    {"Ajoute", 2, -1, 191, GENRE_NORMAL, false, true},  // 191
    {"AjouteLigne", 1, -1, 192, GENRE_NORMAL, false, true},  // 192
    {"AjouteColonne", 1, -1, 193, GENRE_NORMAL, false, true},  // 193
    {"Insere", 2, -1, 194, GENRE_NORMAL, false, true},  // 194
    {"InsereLigne", 1, -1, 195, GENRE_NORMAL, false, true},  // 195
    {"InsereColonne", 1, -1, 196, GENRE_NORMAL, false, true},  // 196
    {"Supprime", 1, -1, 197, GENRE_NORMAL, false, true},  // 197
    {"SupprimeLigne", 1, -1, 198, GENRE_NORMAL, false, true},  // 198
    {"SupprimeColonne", 1, -1, 199, GENRE_NORMAL, false, true},  // 199
    {"SupprimeTout", 1, -1, 200, GENRE_NORMAL, false, true},  // 200
    {"Deplace", 2, -1, 201, GENRE_NORMAL, false, true},  // 201
    {"DeplaceLigne", 2, -1, 202, GENRE_NORMAL, false, true},  // 202
    {"DeplaceColonne", 2, -1, 203, GENRE_NORMAL, false, true},  // 203
    {"Trie", 4, -1, 204, GENRE_NORMAL, false, true},  // 204
    {"Cherche", 1, -1, 205, GENRE_NORMAL, false, true},  // 205
    {"Empile", 1, -1, 206, GENRE_NORMAL, false, true},  // 206
    {"Depile", 4, -1, 207, GENRE_NORMAL, false, true},  // 207
    {"Defile", 4, -1, 208, GENRE_NORMAL, false, true},  // 208
    {"Enfile", 1, -1, 209, GENRE_NORMAL, false, true},  // 209
    {"TableauAffecteMultipleConserveValeurs", 1, -1, 210, GENRE_NORMAL, false, true},  // 210
    {"EnModeService", 1, -1, 211, GENRE_NORMAL, false, true},  // 211
    {"FinService", 2, -1, 212, GENRE_NORMAL, true, false},  // 212
    {"FinService", 2, 212, 213, GENRE_NORMAL, true, true},  // 213
    {"ServiceEcritEvenementJournal", 3, -1, 214, GENRE_NORMAL, false, false},  // 214
    {"EnModeSimulateurPHP", 1, -1, 215, GENRE_NORMAL, false, true},  // 215
    {"ChaineCommencePar", 4, -1, 216, GENRE_NORMAL, false, true},  // 216
    {"ChaineFinitPar", 4, -1, 217, GENRE_NORMAL, false, true},  // 217
    {"ChronoPause", 2, -1, 218, GENRE_NORMAL, false, false},  // 218
    {"ChronoReprend", 2, -1, 219, GENRE_NORMAL, false, false},  // 219
    {"COMCreeInstance", 4, -1, 220, GENRE_NORMAL, true, false},  // 220
    {"COMAppelleMethode", 2, -1, 221, GENRE_NORMAL, true, false},  // 221
    {"FichierVersTableau", 2, -1, 222, GENRE_NORMAL, false, true},  // 222
    {"dbgSauveDumpDebogage", 2, -1, 223, GENRE_NORMAL, false, false},  // 223
    {"dbgActiveAudit", 3, -1, 224, GENRE_NORMAL, false, false},  // 224
    {"dbgEtatAudit", 2, -1, 225, GENRE_NORMAL, false, false},  // 225
    {"dbgOptionAudit", 2, -1, 226, GENRE_NORMAL, false, false},  // 226
    {"dbgEcritWarningAudit", 2, -1, 227, GENRE_NORMAL, false, false},  // 227
    {"dbgEcritCommentaireAudit", 1, -1, 228, GENRE_NORMAL, false, false},  // 228
    {"dbgSauveDumpMemoire", 2, -1, 229, GENRE_NORMAL, false, false},  // 229
    {"dbgDebutDiffMemoire", 1, -1, 230, GENRE_NORMAL, false, false},  // 230
    {"dbgFinDiffMemoire", 2, -1, 231, GENRE_NORMAL, false, false},  // 231
    {"ComposantChargeTout", 2, -1, 232, GENRE_NORMAL, false, false},  // 232
    {"EnModeAndroid", 1, -1, 233, GENRE_NORMAL, false, true},  // 233
    {"MutexCree", 3, -1, 234, GENRE_NORMAL, false, false},  // 234
    {"MutexDebut", 2, -1, 235, GENRE_NORMAL, false, false},  // 235
    {"MutexFin", 1, -1, 236, GENRE_NORMAL, false, false},  // 236
    {"MutexDetruit", 1, -1, 237, GENRE_NORMAL, false, false},  // 237
    {"COMRecupereInterface", 2, -1, 238, GENRE_NORMAL, true, false},  // 238
    {"EnModeEmulateurAndroid", 1, -1, 239, GENRE_NORMAL, false, true},  // 239
    {"EnModeSimulateurAndroid", 1, -1, 240, GENRE_NORMAL, false, true},  // 240
    {"EnModeSimulateurPocket", 1, -1, 241, GENRE_NORMAL, false, true},  // 241
    {"RecupereDefinition", 1, -1, 242, GENRE_NORMAL, false, false},  // 242
    {"RecupereDefinitionType", 1, -1, 243, GENRE_NORMAL, false, false},  // 243
    {"ChercheProcedure", 2, -1, 244, GENRE_NORMAL, false, false},  // 244
    {"CaractUnicode", 1, -1, 245, GENRE_NORMAL, false, true},  // 245
    {"EnModeWebservice", 1, -1, 246, GENRE_NORMAL, false, true},  // 246
    {"EnModeWindowsPhone", 1, -1, 247, GENRE_NORMAL, false, true},  // 247
    {"EnModeSimulateurWindowsPhone", 1, -1, 248, GENRE_NORMAL, false, true},  // 248
    {"EnModeEmulateurWindowsPhone", 1, -1, 249, GENRE_NORMAL, false, true},  // 249
    {"EnModeFabrique", 1, -1, 250, GENRE_NORMAL, false, true},  // 250
    {"EnMode64bits", 1, -1, 251, GENRE_NORMAL, false, true},  // 251
    {"ThreadCourant", 1, -1, 252, GENRE_NORMAL, false, true},  // 252
    {"SansCaractere", 2, -1, 253, GENRE_NORMAL, false, true},  // 253
    {"ExceptionAffiche", 1, -1, 254, GENRE_NORMAL, false, false},  // 254
    {"TableauSupprimeDoublon", 4, -1, 255, GENRE_NORMAL, false, true},  // 255
    {"PileInfo", 1, -1, 256, GENRE_NORMAL, false, false},  // 256
    {"FileInfo", 1, -1, 257, GENRE_NORMAL, false, false},  // 257
    {"ListeInfo", 1, -1, 258, GENRE_NORMAL, false, false},  // 258
    {"EnModeTest", 2, 5, 5, GENRE_ANGLAIS, false, false},  // 259
    {"EnModeLinux", 1, -1, 260, GENRE_NORMAL, false, true},  // 260
    {"EnModeWindows", 1, -1, 261, GENRE_NORMAL, false, true},  // 261
    {"EnModePocket", 1, 113, 262, GENRE_NORMAL, false, true},  // 262
    {"__Emplacement__Libre__1", 1, -1, 263, GENRE_NORMAL, false, false},  // 263
    {"ChampExiste", 1, 95, 95, GENRE_ANGLAIS, false, false},  // 264
    {"EnModeiOS", 1, -1, 265, GENRE_NORMAL, false, true},  // 265
    {"EnModeEmulateuriOS", 1, -1, 266, GENRE_NORMAL, false, true},  // 266
    {"EnModeSimulateuriOS", 1, -1, 267, GENRE_NORMAL, false, true},  // 267
    {"dbgVerifieEgalite", 4, -1, 268, GENRE_NORMAL, false, true},  // 268
    {"dbgVerifieDifference", 4, -1, 269, GENRE_NORMAL, false, true},  // 269
    {"dbgVerifieNull", 4, -1, 270, GENRE_NORMAL, false, true},  // 270
    {"dbgVerifieNonNull", 4, -1, 271, GENRE_NORMAL, false, true},  // 271
    {"dbgVerifieVrai", 4, -1, 272, GENRE_NORMAL, false, true},  // 272
    {"dbgVerifieFaux", 4, -1, 273, GENRE_NORMAL, false, true},  // 273
    {"EvalueExpression", 1, -1, 274, GENRE_NORMAL, false, false},  // 274
    {"ExecuteCode", 1, -1, 275, GENRE_NORMAL, false, false},  // 275
    {"ChampSansEspace", 1, 96, 96, GENRE_ANGLAIS, false, false},  // 276
    {"TableauChercheParProcedure", 2, -1, 277, GENRE_NORMAL, false, true},  // 277
    {"TableauChercheParProcedure", 2, 277, 278, GENRE_NORMAL, false, true},  // 278
    {"Moyenne", 4, -1, 279, GENRE_NORMAL, false, true},  // 279
    {"Somme", 3, -1, 280, GENRE_NORMAL, false, true},  // 280
    {"ChaineInverse", 1, -1, 281, GENRE_NORMAL, false, true},  // 281
    {"ChaineSupprime", 3, -1, 282, GENRE_NORMAL, false, true},  // 282
    {"Contient", 2, -1, 283, GENRE_NORMAL, false, true},  // 283
    {"CaractType", 1, -1, 284, GENRE_NORMAL, false, true},  // 284
    {"LigneVersPosition", 1, -1, 285, GENRE_NORMAL, false, true},  // 285
    {"PositionVersLigne", 1, -1, 286, GENRE_NORMAL, false, true},  // 286
    {"RelanceProgramme", 2, -1, 287, GENRE_NORMAL, false, false},  // 287
    {"MotVersTableau", 1, -1, 288, GENRE_NORMAL, false, true},  // 288
    {"MotOccurrence", 1, -1, 289, GENRE_NORMAL, false, true},  // 289
    {"CaractOccurrenceType", 1, -1, 290, GENRE_NORMAL, false, true},  // 290
    {"fExtraitRessource", 2, -1, 291, GENRE_NORMAL, false, false},  // 291
    {"fRepRessource", 1, -1, 292, GENRE_NORMAL, false, false},  // 292
    {"ExecuteThreadPrincipal", 1, -1, 293, GENRE_NORMAL, false, true},  // 293
    {"ChronoRAZ", 2, -1, 294, GENRE_NORMAL, false, false},  // 294
    {"Tronque", 2, -1, 295, GENRE_NORMAL, false, true},  // 295
    {"ExtraitLigne", 1, -1, 296, GENRE_NORMAL, false, true},  // 296
    {"ChaineInsere", 1, -1, 297, GENRE_NORMAL, false, true},  // 297
    {"SansCaractereGauche", 1, -1, 298, GENRE_NORMAL, false, true},  // 298
    {"SansCaractereDroite", 1, -1, 299, GENRE_NORMAL, false, true},  // 299
    {"UTF8VersUnicode", 1, -1, 300, GENRE_NORMAL, false, true},  // 300
    {"TableauInverse", 1, -1, 301, GENRE_NORMAL, false, true},  // 301
    {"UTF8VersAnsi", 2, -1, 302, GENRE_NORMAL, false, true},  // 302
    {"dbgErreur", 2, -1, 303, GENRE_NORMAL, false, false},  // 303
    {"EnModeWindowsStoreApp", 1, -1, 304, GENRE_NORMAL, false, true},  // 304
    {"EnModeSimulateurWindowsStoreApp", 1, -1, 305, GENRE_NORMAL, false, true},  // 305
    {"EchangeLigne", 1, -1, 306, GENRE_NORMAL, false, true},  // 306
    {"TableauEchangeLigne", 1, -1, 307, GENRE_NORMAL, false, true},  // 307
    {"ProprieteExiste", 1, -1, 308, GENRE_NORMAL, false, false},  // 308
    {"EnModeProcedureDifferee", 1, -1, 309, GENRE_NORMAL, false, true},  // 309
    {"ExecuteProcedureDifferee", 1, -1, 310, GENRE_NORMAL, true, false},  // 310
    {"dbgSurErreur", 1, -1, 311, GENRE_NORMAL, false, false},  // 311
    {"CombinaisonDepuisValeur", 1, -1, 312, GENRE_NORMAL, false, false},  // 312
    {"CombinaisonDepuisNom", 2, -1, 313, GENRE_NORMAL, false, false},  // 313
    {"CombinaisonVerifieNom", 1, -1, 314, GENRE_NORMAL, false, false},  // 314
    {"EnumerationDepuisNom", 2, -1, 315, GENRE_NORMAL, false, false},  // 315
    {"EnumerationDepuisValeur", 2, -1, 316, GENRE_NORMAL, false, false},  // 316
    {"EnumerationVerifieNom", 1, -1, 317, GENRE_NORMAL, false, false},  // 317
    {"ChaineIncremente", 2, -1, 318, GENRE_NORMAL, false, true},  // 318
    {"EnModeWidget", 1, -1, 319, GENRE_NORMAL, false, true},  // 319
    {"NationDroiteAGauche", 1, -1, 320, GENRE_NORMAL, false, true},  // 320
    {"ThreadFin", 1, -1, 321, GENRE_NORMAL, false, true},  // 321
    {"TableauMelange", 1, -1, 322, GENRE_NORMAL, false, true},  // 322
    {"iNationImpression", 5, -1, 323, GENRE_NORMAL, false, true},  // 323
    {"VariantVersJSON", 1, -1, 324, GENRE_NORMAL, false, false},  // 324
    {"JSONVersVariant", 1, -1, 325, GENRE_NORMAL, false, false},  // 325
    {"fListeRessource", 1, -1, 326, GENRE_NORMAL, false, true},  // 326
    {"TacheParalleleExecute", 5, -1, 327, GENRE_NORMAL, false, true},  // 327
    {"TacheParalleleAttend", 2, -1, 328, GENRE_NORMAL, false, true},  // 328
    {"TacheParalleleDemandeAnnulation", 2, -1, 329, GENRE_NORMAL, false, true},  // 329
    {"TacheParalleleExecuteApres", 5, -1, 330, GENRE_NORMAL, false, true},  // 330
    {"TacheParalleleExecuteApresUne", 5, -1, 331, GENRE_NORMAL, false, true},  // 331
    {"TacheParalleleExecuteApresToutes", 5, -1, 332, GENRE_NORMAL, false, true},  // 332
    {"____ThreadDemandeArret____", 1, -1, 333, GENRE_NORMAL, false, false},  // 333
    {"____ThreadArretDemande____", 1, -1, 334, GENRE_NORMAL, false, false},  // 334
    {"SignalOuvre", 3, -1, 335, GENRE_NORMAL, false, true},  // 335
    {"SignalFerme", 3, -1, 336, GENRE_NORMAL, false, true},  // 336
    {"TacheParalleleAnnule", 1, -1, 337, GENRE_NORMAL, false, true},  // 337
    {"TacheParalleleParametre", 2, -1, 338, GENRE_NORMAL, false, true},  // 338
    {"TacheParalleleAttendToutes", 2, -1, 339, GENRE_NORMAL, false, true},  // 339
    {"DemandeMiseAJourIHM", 1, -1, 340, GENRE_NORMAL, false, false},  // 340
    {"ExecuteMiseAJourIHM", 1, -1, 341, GENRE_NORMAL, false, false},  // 341
    {"EnModeSessionPrelancee", 1, -1, 342, GENRE_NORMAL, false, true},  // 342
    {"TraceConstruit", 1, -1, 343, GENRE_NORMAL, false, false},  // 343
    {"TelemetrieActive", 2, -1, 344, GENRE_NORMAL, true, false},  // 344
    {"TelemetrieEstActive", 1, -1, 345, GENRE_NORMAL, true, false},  // 345
    {"TelemetrieDesactive", 1, -1, 346, GENRE_NORMAL, true, false},  // 346
    {"TelemetrieParametre", 2, -1, 347, GENRE_NORMAL, true, false},  // 347
    {"EnModeSimulateurUniversalWindowsApp", 1, -1, 348, GENRE_NORMAL, false, true},  // 348
    {"EnModeUniversalWindowsApp", 1, -1, 349, GENRE_NORMAL, false, true},  // 349
    {"EnModeAppleWatch", 1, -1, 350, GENRE_NORMAL, false, true},  // 350
    {"EnModeSimulateurAppleWatch", 1, -1, 351, GENRE_NORMAL, false, true},  // 351
    {"EnModeEmulateurAppleWatch", 1, -1, 352, GENRE_NORMAL, false, true},  // 352
    {"TelemetrieIdentifieUtilisateur", 1, -1, 353, GENRE_NORMAL, true, false},  // 353
    {"TelemetrieAjouteMesure", 1, -1, 354, GENRE_NORMAL, true, false},  // 354
    {"TelemetrieAjouteMesure", 1, 354, 355, GENRE_NORMAL, true, false},  // 355
    {"NationVersNom", 1, -1, 356, GENRE_NORMAL, false, true},  // 356
    {"NationVersSousLangue", 1, -1, 357, GENRE_NORMAL, false, true},  // 357
};

// The names of the entries registered in one language only: the text of
// their own language (the others are the implementation names).
struct STNomPropre {
  int nPosition;
  const char* pszNom;
};
constexpr STNomPropre gtabNomPropre[] = {
    {157, "InTabulexMode"}, {158, "ListeComposants"}, {159, "ComponentList"}, {162, "ErrorPropagate"},
    {259, "InTestMode"},    {264, "ControlExist"},    {276, "ControlNoSpace"},
};

// Flag words of function entries (high word, low word).
constexpr std::uint64_t kFLAGS_FONCTION = std::uint64_t{0x1} << 32 | 0xC0000000;  // bits 30, 31, high 0
constexpr std::uint64_t kFLAGS_EXECUTETRAITEMENT = std::uint64_t{0x1} << 32 | 0xC0038000;
constexpr std::uint64_t kFLAGS_TIMER = std::uint64_t{0x81} << 32 | 0xC3228418;

// Signatures: the result code, one code per declared parameter, then a zero.
constexpr std::uint32_t kCLASSE_REF1 = 0x10000 | 111;  // an object of type reference 1
constexpr std::uint32_t kPILE = 0x404A;                 // the value-stack slot
constexpr std::uint32_t kCLASSE_API = 0x30000 | 111;    // an API description (type reference 3)
constexpr std::uint32_t kTABLEAU_VUE = 0x4067;          // an array's view (object and kind), by address
const std::uint32_t gtabSigOuverte[] = {31, 0};
const std::uint32_t gtabSigVide[] = {0, 0};
const std::uint32_t gtabSigBooleen[] = {1, 0};
const std::uint32_t gtabSigExecuteTraitement[4][4] = {
    {31, 38, 8, 0}, {31, kPILE, kCLASSE_REF1, 0}, {31, kPILE, 122, 0}, {31, 138, 8, 0}};
const std::uint32_t gtabSigTimer[3][4] = {{8, 0}, {8, 67, 8, 0}, {8, 67, 8, 8}};
constexpr std::uint8_t kPARAMETRES_EXECUTETRAITEMENT = 0x82;  // two declared, more may follow

constexpr int kPOSITION_LIBRE = 263;

// The signatures of the built-ins the machine holds, by function and
// syntax: the result code, then one code per parameter. The mode tests
// without a parameter are listed apart: a boolean and nothing else.
struct STSignatureVM {
  const char* pszFonction;
  int nSyntaxe;
  std::initializer_list<std::uint32_t> tabType;
  bool bPlus = false;  // further values may follow the declared parameters
};
const STSignatureVM gtabSignatureVM[] = {
    {"EnModeTest", 1, {1, 8}},
    {"ModeExecution", 0, {8, 8}},
    {"ModeExecution", 1, {8}},
    {"VersionVornix", 0, {121}},
    {"VersionVornix", 1, {121, 8}},
    {"ErreurDeclenche", 0, {0, 8}},
    {"ErreurDeclenche", 1, {0, 8, 110}},
    {"ErreurPropage", 0, {0}},
    {"ErreurPropage", 1, {0, 110}},
    {"ErreurChangeParametre", 0, {0, 8}},
    {"ErreurChangeParametre", 1, {0, 8, 31}},
    {"ErreurChangeParametre", 2, {0, 8, 31, 110}},
    {"ErreurRestaureParametre", 0, {0}},
    {"ErreurInfo", 0, {31}},
    {"ErreurInfo", 1, {31, 8}},
    {"ErreurInfo", 2, {31, 8, 8}},
    {"ExceptionDeclenche", 0, {0, 8}},
    {"ExceptionDeclenche", 1, {0, 8, 110}},
    {"ExceptionPropage", 0, {0}},
    {"ExceptionPropage", 1, {0, 110}},
    {"ExceptionChangeParametre", 0, {0, 8}},
    {"ExceptionChangeParametre", 1, {0, 8, 31}},
    {"ExceptionRestaureParametre", 0, {0}},
    {"ExceptionActive", 0, {0}},
    {"ExceptionAffiche", 0, {8}},
    {"ExceptionInfo", 0, {31}},
    {"ExceptionInfo", 1, {31, 8}},
    {"ExceptionInfo", 2, {31, 8, 8}},
    {"ChargeErreur", 0, {8, 110}},
    {"dbgActiveLog", 0, {1}},
    {"dbgActiveLog", 1, {1, 110}},
    {"dbgActiveLog", 2, {1, 110, 8}},
    {"dbgActiveAudit", 0, {1}},
    {"dbgActiveAudit", 1, {1, 110}},
    {"dbgActiveAudit", 2, {1, 110, 8}},
    {"dbgEtatLog", 0, {8}},
    {"dbgEtatLog", 1, {8, 8}},
    {"dbgOptionLog", 0, {8}},
    {"dbgOptionLog", 1, {8, 8}},
    {"dbgEtatAudit", 0, {8}},
    {"dbgEtatAudit", 1, {8, 8}},
    {"dbgOptionAudit", 0, {8}},
    {"dbgOptionAudit", 1, {8, 8}},
    {"dbgEcritCommentaireAudit", 0, {0, 110}},
    {"dbgEcritWarningAudit", 0, {0, 8}},
    {"dbgEcritWarningAudit", 1, {0, 8, 110}},
    {"dbgSauveDumpMemoire", 0, {0}},
    {"dbgSauveDumpMemoire", 1, {0, 110}},
    {"dbgSauveDumpDebogage", 0, {0}},
    {"dbgSauveDumpDebogage", 1, {0, 110}},
    {"dbgDebutDiffMemoire", 0, {0}},
    {"dbgFinDiffMemoire", 0, {0}},
    {"dbgFinDiffMemoire", 1, {0, 110}},
    {"TraceDebut", 0, {0}},
    {"TraceDebut", 1, {0, 8}},
    {"TraceDebut", 2, {0, 8, 110}},
    {"TraceFin", 0, {0}},
    {"Trace", 0, {0, 110}, true},
    {"TraceConstruit", 0, {0, 110}, true},
    {"dbgSortieStandard", 0, {8, 110}},
    {"dbgInfo", 0, {31, 8}},
    {"dbgInfo", 1, {31, 8, 31}},
    {"dbgDebutEnregistrement", 0, {1}},
    {"dbgDebutEnregistrement", 1, {1, 110}},
    {"dbgFinEnregistrement", 0, {0}},
    {"ServiceEcritEvenementJournal", 0, {0, 110}},
    {"ServiceEcritEvenementJournal", 1, {0, 110, 8}},
    {"ServiceEcritEvenementJournal", 2, {0, 110, 8, 8}},
    {"AnalyseurDebut", 0, {0}},
    {"AnalyseurDebut", 1, {0, 110}},
    {"AnalyseurFin", 0, {0}},
    // String built-ins: 77 a text view (Unicode, ANSI or buffer), 125 a
    // list of text views; a text result has its argument's kind.
    {"Taille", 0, {8, 77}},
    {"Asc", 0, {8, 77}},
    {"Caract", 0, {19, 8}},
    {"CaractUnicode", 0, {16, 8}},
    {"Gauche", 0, {16, 77}},
    {"Gauche", 1, {16, 77, 8}},
    {"Droite", 0, {16, 77}},
    {"Droite", 1, {16, 77, 8}},
    {"Milieu", 0, {16, 77, 8}},
    {"Milieu", 1, {16, 77, 8, 8}},
    {"Tronque", 0, {16, 77, 8}},
    {"Tronque", 1, {16, 77, 8, 8}},
    {"Position", 0, {8, 77, 77}},
    {"Position", 1, {8, 77, 77, 8}},
    {"Position", 2, {8, 77, 77, 8, 8}},
    {"Position", 3, {8, 77, 125}},
    {"Position", 4, {8, 77, 125, 8}},
    {"Position", 5, {8, 77, 125, 8, 8}},
    {"PositionOccurrence", 0, {8, 77, 77, 8}},
    {"PositionOccurrence", 1, {8, 77, 77, 8, 8}},
    {"PositionOccurrence", 2, {8, 77, 125, 8}},
    {"PositionOccurrence", 3, {8, 77, 125, 8, 8}},
    {"ChaineOccurrence", 0, {8, 77, 77}},
    {"ChaineOccurrence", 1, {8, 77, 77, 8}},
    {"ChaineOccurrence", 2, {8, 77, 125}},
    {"ChaineOccurrence", 3, {8, 77, 125, 8}},
    {"Contient", 0, {1, 77, 125}},
    {"Contient", 1, {1, 77, 125, 8}},
    {"ChaineCommencePar", 0, {8, 77, 77}},
    {"ChaineCommencePar", 1, {8, 77, 77, 8}},
    {"ChaineCommencePar", 2, {8, 77, 125}},
    {"ChaineCommencePar", 3, {8, 77, 125, 8}},
    {"ChaineFinitPar", 0, {8, 77, 77}},
    {"ChaineFinitPar", 1, {8, 77, 77, 8}},
    {"ChaineFinitPar", 2, {8, 77, 125}},
    {"ChaineFinitPar", 3, {8, 77, 125, 8}},
    {"TailleCommune", 0, {8, 77, 77}},
    {"TailleCommune", 1, {8, 77, 77, 8}},
    {"ChaineCompare", 0, {8, 77, 77}},
    {"ChaineCompare", 1, {8, 77, 77, 8}},
    {"ExtraitChaine", 0, {16, 77, 8}},
    {"ExtraitChaine", 1, {16, 77, 8, 77}},
    {"ExtraitChaine", 2, {16, 77, 8, 77, 8}},
    {"ExtraitChaine", 3, {16, 77, 8, 125}},
    {"ExtraitChaine", 4, {16, 77, 8, 125, 8}},
    {"ExtraitLigne", 0, {16, 77, 8}},
    {"Remplace", 0, {16, 77, 77, 77}},
    {"Remplace", 1, {16, 77, 77, 77, 8}},
    {"Remplace", 2, {16, 77, 125, 77}},
    {"Remplace", 3, {16, 77, 125, 77, 8}},
    {"Remplace", 4, {16, 77, 8, 8, 77}},
    {"ChaineSupprime", 0, {16, 77, 125}},
    {"ChaineSupprime", 1, {16, 77, 125, 8}},
    {"ChaineSupprime", 2, {16, 77, 8, 8}},
    {"ChaineInsere", 0, {16, 77, 77, 8}},
    {"Complete", 0, {16, 77, 8}},
    {"Complete", 1, {16, 77, 8, 77}},
    {"Repete", 0, {16, 77, 8}},
    {"SansEspace", 0, {16, 77}},
    {"SansEspace", 1, {16, 77, 8}},
    {"SansCaractere", 0, {16, 77, 77}},
    {"SansCaractere", 1, {16, 77, 77, 8}},
    {"SansCaractereGauche", 0, {16, 77, 77}},
    {"SansCaractereDroite", 0, {16, 77, 77}},
    {"ChaineInverse", 0, {16, 77}},
    {"Inverse", 0, {16, 77}},
    {"ChaineIncremente", 0, {16, 77}},
    {"ChaineIncremente", 1, {16, 77, 8}},
    {"CompleteRep", 0, {16, 77}},
    {"DecompleteRep", 0, {16, 77}},
    {"SansAccent", 0, {16, 77}},
    {"Majuscule", 0, {16, 77}},
    {"Minuscule", 0, {16, 77}},
    {"CaractType", 0, {8, 110}},
    {"CaractOccurrenceType", 0, {8, 16, 8}},
    {"MotOccurrence", 0, {8, 16}},
    {"MotVersTableau", 0, {0, 16, 112}},
    {"PositionVersLigne", 0, {8, 16, 8}},
    {"LigneVersPosition", 0, {8, 16, 8}},
    {"Val", 0, {31, 77}},
    {"Val", 1, {31, 77, 110}},
    {"Val", 2, {31, 77, 8}},
    {"UTF8VersChaine", 0, {16, 77}},
    {"UTF8VersChaine", 1, {16, 77, 8}},
    {"UTF8VersAnsi", 0, {19, 77}},
    {"UTF8VersAnsi", 1, {19, 77, 8}},
    {"UTF8VersUnicode", 0, {16, 77}},
    {"ChaineVersUTF8", 0, {19, 77}},
    {"ChaineVersUTF8", 1, {19, 77, 8}},
    {"UnicodeVersAnsi", 0, {19, 77}},
    {"UnicodeVersAnsi", 1, {19, 77, 8}},
    {"UnicodeVersAnsi", 2, {19, 77, 8, 77}},
    {"UnicodeVersAnsi", 3, {19, 77, 8, 77, 8}},
    {"AnsiVersUnicode", 0, {16, 77}},
    {"AnsiVersUnicode", 1, {16, 77, 8}},
    {"AnsiVersUnicode", 2, {16, 77, 8, 8}},
    {"OemVersAnsi", 0, {19, 77}},
    {"AnsiVersOem", 0, {19, 77}},
    // Native calls, stopwatches, checks, nation, directories, dynamic code,
    // components and program end.
    {"AppelDLL32", 0, {31, 110, 110}, true},
    {"AppelDLL32", 1, {31, 110, 8}, true},
    {"AppelDLL32", 2, {31, 14}, true},
    {"API", 0, {31, 110, 110}, true},
    {"API", 1, {31, 110, 8}, true},
    {"API", 2, {31, 14}, true},
    {"API", 3, {31, kCLASSE_API}, true},
    {"AppelInterface", 0, {31, 14, 8}, true},
    {"AppelInterface", 1, {31, 14, kCLASSE_API}, true},
    {"ChargeDLL", 0, {14, 110}},
    {"DechargeDLL", 0, {0, 14}},
    {"Instance", 0, {14}},
    {"Transfert", 0, {0, 14, 14, 14}},
    {"APIParametre", 0, {31, 8}},
    {"APIParametre", 1, {31, 8, 31}},
    {"DotNetVersion", 0, {31}},
    {"DotNetVersion", 1, {31, 8}},
    {"DotNetVersion", 2, {31, 8, 31}},
    {"DotNetDelegue", 0, {0, 110, 110}},
    {"ChronoDebut", 0, {0}},
    {"ChronoDebut", 1, {0, 8}},
    {"ChronoRAZ", 0, {0, 8}},
    {"ChronoRAZ", 1, {0}},
    {"ChronoReprend", 0, {0}},
    {"ChronoReprend", 1, {0, 8}},
    {"ChronoValeur", 0, {27}},
    {"ChronoValeur", 1, {27, 8}},
    {"ChronoFin", 0, {27}},
    {"ChronoFin", 1, {27, 8}},
    {"ChronoPause", 0, {27}},
    {"ChronoPause", 1, {27, 8}},
    {"TimerSys", 0, {8}},
    {"TimerSys", 1, {8, 110, 8}},
    {"TimerSys", 2, {8, 110, 8, 8}},
    {"FinTimer", 0, {8}},
    {"FinTimer", 1, {8, 8}},
    {"FinTimerSys", 0, {8}},
    {"FinTimerSys", 1, {8, 8}},
    {"dbgActiveAssertion", 0, {1}},
    {"dbgActiveAssertion", 1, {1, 8}},
    {"dbgAssertion", 0, {0, 1}},
    {"dbgAssertion", 1, {0, 1, 110}},
    {"dbgSurErreur", 0, {0, 110}},
    {"dbgVerifieEgalite", 0, {0, kPILE, kPILE}},
    {"dbgVerifieEgalite", 1, {0, kPILE, kPILE, 110}, true},
    {"dbgVerifieEgalite", 2, {0, kPILE, kPILE, 8}},
    {"dbgVerifieEgalite", 3, {0, kPILE, kPILE, 8, 110}, true},
    {"dbgVerifieDifference", 0, {0, kPILE, kPILE}},
    {"dbgVerifieDifference", 1, {0, kPILE, kPILE, 110}, true},
    {"dbgVerifieDifference", 2, {0, kPILE, kPILE, 8}},
    {"dbgVerifieDifference", 3, {0, kPILE, kPILE, 8, 110}, true},
    {"dbgVerifieVrai", 0, {0, kPILE}},
    {"dbgVerifieVrai", 1, {0, kPILE, 110}, true},
    {"dbgVerifieVrai", 2, {0, kPILE, 8}},
    {"dbgVerifieVrai", 3, {0, kPILE, 8, 110}, true},
    {"dbgVerifieFaux", 0, {0, kPILE}},
    {"dbgVerifieFaux", 1, {0, kPILE, 110}, true},
    {"dbgVerifieFaux", 2, {0, kPILE, 8}},
    {"dbgVerifieFaux", 3, {0, kPILE, 8, 110}, true},
    {"dbgVerifieNull", 0, {0, kPILE}},
    {"dbgVerifieNull", 1, {0, kPILE, 110}, true},
    {"dbgVerifieNull", 2, {0, kPILE, 8}},
    {"dbgVerifieNull", 3, {0, kPILE, 8, 110}, true},
    {"dbgVerifieNonNull", 0, {0, kPILE}},
    {"dbgVerifieNonNull", 1, {0, kPILE, 110}, true},
    {"dbgVerifieNonNull", 2, {0, kPILE, 8}},
    {"dbgVerifieNonNull", 3, {0, kPILE, 8, 110}, true},
    {"dbgErreur", 0, {0, 110}, true},
    {"dbgErreur", 1, {0, 8, 110}, true},
    {"NationVersLangue", 0, {8, 8}},
    {"NationVersSousLangue", 0, {8, 8}},
    {"LangueVersNation", 0, {8, 8}},
    {"LangueVersNation", 1, {8, 8, 8}},
    {"LangueVersAlphabet", 0, {8, 8}},
    {"LangueVersAlphabet", 1, {8, 8, 8}},
    {"NationVersNom", 0, {121, 8}},
    {"LangueVersNom", 0, {121, 8}},
    {"LangueVersNom", 1, {121, 8, 8}},
    {"Nation", 0, {8}},
    {"Nation", 1, {8, 8}},
    {"iNationImpression", 0, {0, 8}},
    {"iNationImpression", 1, {0, 8, 8}},
    {"iNationImpression", 2, {0, 8, 8, 8}},
    {"iNationImpression", 3, {0, 8, 8, 8, 8}},
    {"iNationImpression", 4, {0, 8, 8, 8, 8, 8}},
    {"NationDroiteAGauche", 0, {1}},
    {"ChangeAlphabet", 0, {8, 8}},
    {"ChangeAlphabet", 1, {8}},
    {"ChangeAlphabet", 2, {8, 8, 8}},
    {"ChangeAlphabet", 3, {8, 8, 8, 8}},
    {"ChangeAlphabet", 4, {8, 8, 8, 8, 8}},
    {"ChangeClavier", 0, {8}},
    {"ChangeClavier", 1, {8, 8}},
    {"ChangeClavier", 2, {8, 8, 8}},
    {"MessTraduit", 0, {0, 8}},
    {"MessTraduit", 1, {0, 110, 8}},
    {"MessFramework", 0, {121, 8, 8}},
    {"DateHeureParDefaut", 0, {0}},
    {"DateHeureParDefaut", 1, {0, 110, 110}},
    {"LigneCommande", 0, {121}},
    {"LigneCommande", 1, {121, 8}},
    {"LigneCommande", 2, {121, 110}},
    {"LigneCommande", 3, {121, 110, 110}},
    {"fRepExe", 0, {121}},
    {"fRepDonnees", 0, {121}},
    {"fRepRessource", 0, {121}},
    {"fRepGlobalCommun", 0, {121}},
    {"fRepGlobalUtilisateur", 0, {121}},
    {"fRepDonneesCommun", 0, {121}},
    {"fRepDonneesCommun", 1, {121, 8}},
    {"fRepDonneesUtilisateur", 0, {121}},
    {"fRepDonneesUtilisateur", 1, {121, 8}},
    {"fRepTabulex", 0, {121}},
    {"fRepTabulex", 1, {121, 8}},
    {"fRepTabulex", 2, {121, 8, 110}},
    {"fListeRessource", 0, {126}},
    {"fExtraitRessource", 0, {1, 110, 110}},
    {"fExtraitRessource", 1, {1, 110}},
    {"Compile", 0, {140, 110}},
    {"Compile", 1, {140, 110, 110}},
    {"ExecuteCode", 0, {0, 110}},
    {"EvalueExpression", 0, {0, 110}},
    {"ChercheProcedure", 0, {0, 110, 8}},
    {"ChercheProcedure", 1, {0, 110}},
    {"Execute", 0, {0, 110}, true},
    {"ExecuteThreadPrincipal", 0, {0, 110}, true},
    {"ChargeProcedure", 0, {1, 110}},
    {"ChargeProcedure", 1, {1, 110, 8}},
    {"DechargeProcedure", 0, {1, 110}},
    {"DechargeProcedure", 1, {1, 110, 8}},
    {"FinAutomatismeProcedure", 0, {0}},
    {"FinAutomatismeProcedure", 1, {0, 110}},
    {"ChargeVJL", 0, {8, 110}},
    {"DechargeVJL", 0, {0, 8}},
    {"ComposantCharge", 0, {8, 110}},
    {"ComposantCharge", 1, {8, 110, 110}},
    {"ComposantCharge", 2, {8, 110, 110, 8}},
    {"ComposantChargeTout", 0, {1}},
    {"ComposantChargeTout", 1, {1, 8}},
    {"ComposantLocalise", 0, {8, 110, 110}},
    {"ComposantInfo", 0, {31, 110, 8}},
    {"ComposantInfo", 1, {31, 110, 8, 110}},
    {"ComposantListe", 0, {121}},
    {"ListeDLL", 0, {121}},
    {"FinProgramme", 0, {0}, true},
    {"RelanceProgramme", 0, {0}},
    {"RelanceProgramme", 1, {0, 8}},
    {"DemandeMiseAJourIHM", 0, {0}, true},
    {"ExecuteMiseAJourIHM", 0, {0}, true},
    // Adding, searching and sorting: the container's slot, then the value's
    // slot, or the option (and the column or the criteria); the values a
    // search looks for follow the option on the stack.
    {"TableauAjoute", 0, {31, kPILE}},
    {"TableauAjoute", 1, {31, kPILE, kPILE}},
    {"Ajoute", 0, {31, kPILE}},
    {"Ajoute", 1, {31, kPILE, kPILE}},
    {"TableauCherche", 0, {31, kPILE, 8}, true},
    {"Cherche", 0, {31, kPILE, 8}, true},
    {"TableauTrie", 0, {0, kPILE}},
    {"TableauTrie", 1, {0, kPILE, 8}},
    {"TableauTrie", 2, {0, kPILE, 8, 8}},
    {"TableauTrie", 3, {0, kPILE, 8, 110}},
    {"Trie", 0, {0, kPILE}},
    {"Trie", 1, {0, kPILE, 8}},
    {"Trie", 2, {0, kPILE, 8, 8}},
    {"Trie", 3, {0, kPILE, 8, 110}},
    // The other editing built-ins: the container's slot, then the slots of
    // the index or key and of the value (an index may be a key), the mode,
    // or the values of a row after the fixed ones.
    {"TableauInsere", 0, {0, kPILE, kPILE}},
    {"TableauInsere", 1, {0, kPILE, kPILE, kPILE}},
    {"Insere", 0, {0, kPILE, kPILE}},
    {"Insere", 1, {0, kPILE, kPILE, kPILE}},
    {"TableauAjouteLigne", 0, {31, kPILE}, true},
    {"AjouteLigne", 0, {31, kPILE}, true},
    {"AjouteColonne", 0, {31, kPILE}, true},
    {"TableauInsereLigne", 0, {0, kPILE, kPILE}, true},
    {"InsereLigne", 0, {0, kPILE, kPILE}, true},
    {"InsereColonne", 0, {0, kPILE, kPILE}, true},
    {"TableauSupprime", 0, {8, kPILE, kPILE}},
    {"Supprime", 0, {8, kPILE, kPILE}},
    {"TableauSupprimeLigne", 0, {0, kPILE, kPILE}},
    {"SupprimeLigne", 0, {0, kPILE, kPILE}},
    {"SupprimeColonne", 0, {0, kPILE, kPILE}},
    {"TableauSupprimeTout", 0, {0, kPILE}},
    {"SupprimeTout", 0, {0, kPILE}},
    {"TableauDeplace", 0, {0, kPILE, kPILE, kPILE}},
    {"TableauDeplace", 1, {0, kPILE, kPILE, kPILE, 8}},
    {"Deplace", 0, {0, kPILE, kPILE, kPILE}},
    {"Deplace", 1, {0, kPILE, kPILE, kPILE, 8}},
    {"TableauDeplaceLigne", 0, {0, kPILE, kPILE, kPILE}},
    {"TableauDeplaceLigne", 1, {0, kPILE, kPILE, kPILE, 8}},
    {"DeplaceLigne", 0, {0, kPILE, kPILE, kPILE}},
    {"DeplaceLigne", 1, {0, kPILE, kPILE, kPILE, 8}},
    {"DeplaceColonne", 0, {0, kPILE, kPILE, kPILE}},
    {"DeplaceColonne", 1, {0, kPILE, kPILE, kPILE, 8}},
    {"EchangeLigne", 0, {0, kPILE, kPILE, kPILE}},
    {"TableauEchangeLigne", 0, {0, kPILE, kPILE, kPILE}},
    {"TableauOccurrence", 0, {8, kPILE}},
    {"TableauSupprimeDoublon", 0, {0, kPILE}},
    {"TableauSupprimeDoublon", 1, {0, kPILE, 8}},
    {"TableauSupprimeDoublon", 2, {0, kPILE, 8, 8}},
    {"TableauSupprimeDoublon", 3, {0, kPILE, 8, 110}},
    {"TableauMelange", 0, {0, kPILE}},
    // The array a sorted insertion, a sum or an average works on comes as
    // its view: a dynamic or a fixed array gives its object.
    {"TableauAjouteTrie", 0, {8, kTABLEAU_VUE, kPILE}},
    // Reversing, information and copy: the view of the array or the
    // associative array (its object and kind), the copy's destination slot,
    // the start and the count.
    {"TableauInverse", 0, {0, kTABLEAU_VUE}},
    {"TableauInfo", 0, {31, kTABLEAU_VUE, 8}},
    {"TableauInfo", 1, {31, kTABLEAU_VUE, 8, 8}},
    {"TableauCopie", 0, {0, kTABLEAU_VUE, kPILE}},
    {"TableauCopie", 1, {0, kTABLEAU_VUE, kPILE, 8}},
    {"TableauCopie", 2, {0, kTABLEAU_VUE, kPILE, 8, 8}},
    // Sums and averages of an array by column or member; the average of
    // the call's own values.
    {"Somme", 0, {31, kTABLEAU_VUE}},
    {"Somme", 1, {31, kTABLEAU_VUE, 110}},
    {"Somme", 2, {31, kTABLEAU_VUE, 8}},
    {"Moyenne", 0, {31, kTABLEAU_VUE}},
    {"Moyenne", 1, {31, kTABLEAU_VUE, 110}},
    {"Moyenne", 2, {31, kTABLEAU_VUE, 8}},
    {"Moyenne", 3, {31}, true},
    {"TableauChercheParProcedure", 0, {31, kPILE, 110, 8}, true},
    {"TableauChercheParProcedure", 1, {31, kPILE, 110, 8, 8}, true},
    // Queues and stacks: the value's slot; the target's slot, the option
    // and the wait limit.
    {"Enfile", 0, {0, kPILE, kPILE}},
    {"Empile", 0, {0, kPILE, kPILE}},
    {"Defile", 0, {1, kPILE}},
    {"Defile", 1, {1, kPILE, kPILE}},
    {"Defile", 2, {1, kPILE, kPILE, 8}},
    {"Defile", 3, {1, kPILE, kPILE, 8, 8}},
    {"Depile", 0, {1, kPILE}},
    {"Depile", 1, {1, kPILE, kPILE}},
    {"Depile", 2, {1, kPILE, kPILE, 8}},
    {"Depile", 3, {1, kPILE, kPILE, 8, 8}},
    {"PileInfo", 0, {31, kPILE, 8}},
    {"FileInfo", 0, {31, kPILE, 8}},
    {"ListeInfo", 0, {31, kPILE, 8}},
    {"FichierVersMemoire", 0, {0, kPILE, 110}},
    {"FichierVersTableau", 0, {0, kPILE, 110}},
    {"FichierVersTableau", 1, {0, kPILE, 110, 110}},
    {"MemoireVersFichier", 0, {0, kPILE, 110}},
    {"ChaineConstruit", 0, {16, 77}, true},
    {"ChaineFormate", 0, {16, 77}},
    {"ChaineFormate", 1, {16, 77, 8}},
    {"ChaineRecupere", 0, {16, 14, 8}},
    // Serialisation: the value's slot, the slot of the variable that
    // receives (or gives) the serialised form, the options word, the root
    // element's name; the JSON built-ins: a dynamic value in, an 8-bit
    // text out, and back.
    {"Serialise", 0, {0, kPILE, kPILE, 8}},
    {"Serialise", 1, {0, kPILE, kPILE, 8, 110}},
    {"Deserialise", 0, {8, kPILE, kPILE, 8}},
    {"VariantVersJSON", 0, {19, 31}},
    {"JSONVersVariant", 0, {31, 19}},
    {"ProprieteExiste", 0, {1, kPILE, 110}},
    {"RecupereDefinition", 0, {111, kPILE}},
    {"RecupereDefinitionType", 0, {111, 110}},
    {"VariableRAZ", 0, {0, kPILE}},
    {"PoliceCree", 0, {65, 110}},
    {"PoliceCree", 1, {65, 110, 8}},
    {"PoliceCree", 2, {65, 110, 8, 8}},
    {"PoliceCree", 3, {65, 110, 8, 8, 8}},
    {"PoliceCree", 4, {65, 110, 8, 8, 8, 8}},
};
constexpr std::string_view gtabModeSansParametre[] = {
    "EnModeTest", "EnModeTestAutomatique", "EnModeService", "EnModeProcedureStockee", "EnModeTabulex",
    "EnModeProcedureDifferee", "EnModeComposant", "EnModeMCU", "EnModeWeb", "EnModeSimulateur", "EnModePocket",
    "EnModeSimulateurPocket", "EnModeAndroid", "EnModeSimulateurAndroid", "EnModePHP", "EnModeSimulateurPHP",
    "EnModeWebservice", "EnModeiOS", "EnModeSimulateuriOS", "EnModeWindowsPhone", "EnModeSimulateurWindowsPhone",
    "EnModeWindowsStoreApp", "EnModeUniversalWindowsApp", "EnModeSimulateurWindowsStoreApp",
    "EnModeSimulateurUniversalWindowsApp", "EnModeWidget", "EnModeAppleWatch", "EnModeSimulateurAppleWatch",
    "EnModeLinux", "EnMode64bits", "EnModeFabrique", "EnModeWindows", "EnModeEmulateuriOS",
    "EnModeEmulateurAppleWatch", "EnModeSessionPrelancee", "EnModeAJAX", "EnModeAKP", "EnModeTSE"};

STKLSyntaxe Syntaxe(void* pfn, const std::uint32_t* pSignature, std::uint8_t nParametres, std::uint8_t nFlags = 0) {
  STKLSyntaxe st{};
  st.pfnFonction = pfn;
  st.ptabType = pSignature;
  st.nNbParametre = nParametres;
  st.nFlags = nFlags;
  return st;
}

const char* NumeroNom(std::uint32_t n) { return reinterpret_cast<const char*>(static_cast<std::uintptr_t>(n)); }

}  // namespace

const CTablesComposanteVM& CTablesComposanteVM::s_clGet() {
  static const CTablesComposanteVM cl;
  return cl;
}

std::uint32_t CTablesComposanteVM::s_nNumeroNomFonction(int nPosition) {
  // 336, 337 and 341 name no function.
  std::uint32_t n = static_cast<std::uint32_t>(nPosition) + 1;
  if (n >= 336) n += 2;
  if (n >= 341) n += 1;
  return n;
}

const char* CTablesComposanteVM::s_pszNomFonction(int nPosition) {
  return nPosition >= 0 && nPosition < kNB_FONCTIONS ? gtabFonctionVM[nPosition].pszNom : nullptr;
}

int CTablesComposanteVM::s_nNbSyntaxe(int nPosition) {
  return nPosition >= 0 && nPosition < kNB_FONCTIONS ? gtabFonctionVM[nPosition].nSyntaxes : 0;
}

int CTablesComposanteVM::s_nPartage(int nPosition) {
  return nPosition >= 0 && nPosition < kNB_FONCTIONS ? gtabFonctionVM[nPosition].nPartage : -1;
}

bool CTablesComposanteVM::s_bSansCorps(int nPosition) {
  return nPosition < 0 || nPosition >= kNB_FONCTIONS || gtabFonctionVM[nPosition].bSansCorps;
}

namespace {
// The built-ins of s_bSansEffet, by name.
constexpr std::string_view gtabSansEffet[] = {
    "Asc",      "Caract",    "ChaineOccurrence", "Complete", "Droite",     "ExtraitChaine",     "Gauche",
    "Inverse",  "Majuscule", "Milieu",           "Minuscule", "Position",  "Remplace",          "Repete",
    "SansEspace", "Taille",  "ChaineCommencePar", "ChaineFinitPar",
};
}  // namespace

bool CTablesComposanteVM::s_bSansEffet(int nPosition) {
  static const std::array<bool, kNB_FONCTIONS> s_tab = [] {
    std::array<bool, kNB_FONCTIONS> tab{};
    for (int p = 0; p < kNB_FONCTIONS; ++p) {
      for (std::string_view sNom : gtabSansEffet) {
        if (sNom == gtabFonctionVM[p].pszNom) tab[static_cast<std::size_t>(p)] = true;
      }
    }
    return tab;
  }();
  return nPosition >= 0 && nPosition < kNB_FONCTIONS && s_tab[static_cast<std::size_t>(nPosition)];
}

CTablesComposanteVM::CTablesComposanteVM() {
  std::vector<Noms> tabNom(kNB_NOMS);
  __ConstruitFonctions(tabNom);

  // Constants: their names and values come with the built-in functions
  // that use them; until then their records in the name block are empty,
  // so that the registry leaves them out.
  __gstTabConstante0.resize(kNB_CONSTANTES);
  for (int i = 0; i < kNB_CONSTANTES; ++i) {
    STKLConstante& st = __gstTabConstante0[static_cast<std::size_t>(i)];
    st = STKLConstante{};
    st.pszNom[0] = NumeroNom(kPREMIER_NOM_CONSTANTE + static_cast<std::uint32_t>(i));
    st.pszNom[1] = NumeroNom(static_cast<std::uint32_t>(i) + 1);  // the constant's identifier
    st.nType = 8u << 8;
  }
  // The variable, served by the component object.
  __gstTabVariable0.pszNom[0] = NumeroNom(kNOM_VARIABLE);
  __gstTabVariable0.nFlags = 0x11000010;
  __gstTabVariable0.nEtat = 1;

  // Global properties: the machine's own property table, one access row
  // each (the rights per family are given with the built-in properties;
  // until then no row grants any, and the registry keeps the machine's
  // properties as it declares them itself).
  __gstTabPropriete0.resize(kNB_PROPRIETES);
  for (int n = 0; n < kNB_PROPRIETES; ++n) {
    const STKLProprieteVM& stVM = CComposanteVM::ms_pstTabPropriete[n];
    STKLPropriete& st = __gstTabPropriete0[static_cast<std::size_t>(n)];
    st = STKLPropriete{};
    st.pszNom[0] = NumeroNom(stVM.nMessageNom);
    st.nFlags = std::uint64_t{stVM.dwFlags} | std::uint64_t{stVM.dwFlags2} << 32;
    st.nType = stVM.nTypeDeclare;
    st.nPropriete = static_cast<std::uint16_t>(stVM.nPropriete);
  }
  __gnTabPropAccess0.assign(static_cast<std::size_t>(kNB_PROPRIETES) * kNB_COLONNES_ACCES, 0);

  __ConstruitClasses(tabNom);
  gbyBlocNom = CBlocNomComposante::s_Ecrit(tabNom);
}

const std::vector<std::uint32_t>* CTablesComposanteVM::__ptabSignature(const char* pszFonction, int nSyntaxe,
                                                                      bool& bPlus) {
  const std::string_view sNom(pszFonction);
  for (const STSignatureVM& st : gtabSignatureVM) {
    if (sNom == st.pszFonction && nSyntaxe == st.nSyntaxe) {
      bPlus = st.bPlus;
      std::vector<std::uint32_t>& tab = m_tabSignature.emplace_back(st.tabType);
      tab.push_back(0);
      return &tab;
    }
  }
  for (std::string_view sMode : gtabModeSansParametre) {
    if (sNom == sMode && nSyntaxe == 0) return &m_tabSignature.emplace_back(std::vector<std::uint32_t>{1, 0});
  }
  return nullptr;
}

void CTablesComposanteVM::__ConstruitFonctions(std::vector<Noms>& tabNom) {
  __gstTabFonction0.resize(kNB_FONCTIONS);
  m_tabSyntaxe.resize(kNB_FONCTIONS);
  // The arrays first: an entry may use a later entry's array (never here,
  // but the order does not matter once every array exists).
  for (int p = 0; p < kNB_FONCTIONS; ++p) {
    const STFonctionVM& stF = gtabFonctionVM[p];
    if (stF.nPartage >= 0) continue;
    std::vector<STKLSyntaxe>& tab = m_tabSyntaxe[static_cast<std::size_t>(p)];
    for (int s = 0; s < stF.nSyntaxes; ++s) {
      void* pfn = CStubsComposanteVM::s_clGet().pfnStub(p, s);
      const CStubsComposanteVM::STLiaison* pstLiaison = CStubsComposanteVM::s_clGet().pstGetLiaison(p, s);
      if (p == 0) {
        tab.push_back(Syntaxe(pfn, gtabSigExecuteTraitement[s], kPARAMETRES_EXECUTETRAITEMENT));
      } else if (p == 1) {
        tab.push_back(Syntaxe(pfn, gtabSigTimer[s], static_cast<std::uint8_t>(s == 0 ? 0 : s + 1)));
      } else if (p == kPOSITION_LIBRE) {
        tab.push_back(Syntaxe(pfn, gtabSigVide, 0));
      } else if (pstLiaison != nullptr && pstLiaison->eFamille == CStubsComposanteVM::FAMILLE_FAUX) {
        tab.push_back(Syntaxe(pfn, gtabSigBooleen, 0));
      } else if (bool bPlus = false; const std::vector<std::uint32_t>* ptab = __ptabSignature(stF.pszNom, s, bPlus)) {
        const auto nDeclare = static_cast<std::uint8_t>(ptab->size() - 2);
        tab.push_back(Syntaxe(pfn, ptab->data(), bPlus ? nDeclare | STKLSyntaxe::kPARAMETRES_PLUS : nDeclare));
      } else {
        // The signature of a function that the machine does not hold yet
        // takes any arguments and gives a dynamic value.
        tab.push_back(Syntaxe(pfn, gtabSigOuverte, STKLSyntaxe::kPARAMETRES_PLUS));
      }
    }
  }
  for (int p = 0; p < kNB_FONCTIONS; ++p) {
    const STFonctionVM& stF = gtabFonctionVM[p];
    const int nTableau = stF.nPartage >= 0 ? stF.nPartage : p;
    std::uint64_t nFlags = p == 0 ? kFLAGS_EXECUTETRAITEMENT : p == 1 ? kFLAGS_TIMER : kFLAGS_FONCTION;
    if (stF.bSansSection) nFlags |= STKLFonction::kFLAG_SANS_SECTION;
    if (stF.eGenre == GENRE_FRANCAIS) nFlags |= STKLFonction::kFLAG_FRANCAIS;
    if (stF.eGenre == GENRE_ANGLAIS) nFlags |= STKLFonction::kFLAG_ANGLAIS;
    const std::uint32_t nNom = s_nNumeroNomFonction(p);
    __gstTabFonction0[static_cast<std::size_t>(p)] =
        STKLFonction(NumeroNom(nNom), nullptr, nullptr, nFlags, stF.nIdentifiant, 0, stF.nSyntaxes,
                     m_tabSyntaxe[static_cast<std::size_t>(nTableau)].data());
    Noms& st = tabNom[nNom - 1];
    st[0] = st[1] = stF.pszNom;
  }
  for (const STNomPropre& st : gtabNomPropre) {
    Noms& stNom = tabNom[s_nNumeroNomFonction(st.nPosition) - 1];
    stNom[gtabFonctionVM[st.nPosition].eGenre == GENRE_FRANCAIS ? 0 : 1] = st.pszNom;
  }
}

namespace {

// The classes: per class its name, class number, name number, flags, type
// identifier, constructors, properties and accessors (13.122's members).
struct STMembreVM {
  const char* pszNom;
  std::uint32_t nType;     // declared type; upper 16 bits a type reference
  std::uint8_t nOptions;   // byte 41 (default, serialised, readable, writable)
  std::uint8_t nGenre;     // accessors: the kind (0: a property)
};
struct STClasseVM {
  const char* pszNom;
  const char* pszTypeID;
  std::uint32_t nNom;
  std::uint32_t nFlags1;
  std::uint32_t nFlags2;
  std::uint8_t nConstructeurs;
  std::initializer_list<STMembreVM> tabMembre;
  bool bFoncteur;
  bool bClone;
};

constexpr std::uint32_t Ref(int n, std::uint32_t nType = 111) { return static_cast<std::uint32_t>(n) << 16 | nType; }
// byte 41 of property records
constexpr std::uint8_t kECRIT = 0x02;     // a value property with its setter: serialised
constexpr std::uint8_t kLIT = 0x00;       // a read-only value property
constexpr std::uint8_t kOBJET = 0x04;     // an object-valued property, readable
// The border's lines and corners: serialised, read and written through
// their objects.
constexpr std::uint8_t kOBJET_CADRE = 0x0E;
constexpr std::uint8_t kDEFAUT = 0x01;    // the default property
constexpr std::uint8_t kCOLLECTION = 4;   // accessor kinds
constexpr std::uint8_t kCLE = 8;
constexpr std::uint8_t kMEMBRE = 16;
constexpr std::uint8_t kPAR_NOM = 6;

const STClasseVM gtabClasseVM[CTablesComposanteVM::kNB_CLASSES] = {
    {"Cadre", "+:000:0:VM:Cadre", 1086, 0xE9200010, 0x81, 1,
     {{"Couleur", 8, kECRIT, 0}, {"Epaisseur", 12, kECRIT, 0}, {"TypeTrait", 8, kECRIT, 0},
      {"Bords", 8, kECRIT, 0}, {"Arrondi", 12, kECRIT, 0}, {"TraitHaut", Ref(10), kOBJET_CADRE, 0},
      {"TraitGauche", Ref(10), kOBJET_CADRE, 0}, {"TraitBas", Ref(10), kOBJET_CADRE, 0}, {"TraitDroite", Ref(10), kOBJET_CADRE, 0},
      {"CoinHautGauche", Ref(11), kOBJET_CADRE, 0}, {"CoinHautDroite", Ref(11), kOBJET_CADRE, 0},
      {"CoinBasGauche", Ref(11), kOBJET_CADRE, 0}, {"CoinBasDroite", Ref(11), kOBJET_CADRE, 0}},
     false, false},
    {"API", "+:000:3:VM:API", 1108, 0xEB200010, 0x81, 1,
     {{"Convention", 8, kECRIT, 0}, {"TypeRetour", 31, kECRIT, 0}, {"NomFonction", 121, kECRIT, 0},
      {"NomDLL", 121, kECRIT, 0}, {"Adresse", 14, kECRIT, 0}, {"Numero", 8, kECRIT, 0}, {"Option", 8, kECRIT, 0},
      {"TabParametre", Ref(12), 0, kCOLLECTION}},
     true, false},
    {"APIParam\xC3\xA8tre", "+:000:4:VM:APIParam\xC3\xA8tre", 1117, 0xEB200011, 0x81, 1,
     {{"Type", 31, kECRIT, 0}}, false, false},
    {"Proc\xC3\xA9" "dure", "+:000:5:VM:Proc\xC3\xA9" "dure", 1119, 0xE0000210, 0x1, 1,
     {{"Nom", 121, kLIT, 0}, {"Herite", 1, kLIT, 0}, {"Famille", 8, kLIT, 0}, {"Global", 1, kLIT, 0},
      {"Virtuel", 1, kLIT, 0}, {"Declaration", Ref(7), kOBJET, 0}},
     false, false},
    {"D\xC3\xA9" "finition", "+:000:6:VM:D\xC3\xA9" "finition", 1126, 0xE0000210, 0x1, 1,
     {{"Nom", 121, kDEFAUT, 0}, {"Famille", 8, kLIT, 0}, {"Type", 8, kLIT, 0},
      {"Variable", Ref(13), 0, kCLE}, {"Propriete", Ref(14), 0, kCLE}, {"Procedure", Ref(1), 0, kCLE},
      {"DefinitionBase", Ref(7), 0, kCLE}},
     false, false},
    {"Variable", "+:000:7:VM:Variable", 1134, 0xE0000210, 0x1, 1,
     {{"Nom", 121, kLIT, 0}, {"Definition", Ref(7), kOBJET, 0}, {"Herite", 1, kLIT, 0}, {"Famille", 8, kLIT, 0},
      {"Global", 1, kLIT, 0}, {"Declaration", Ref(7), kOBJET, 0}, {"Masque", 1, kLIT, 0}},
     false, false},
    {"Propri\xC3\xA9t\xC3\xA9", "+:000:8:VM:Propri\xC3\xA9t\xC3\xA9", 1142, 0xE0000210, 0x1, 1,
     {{"Nom", 121, kLIT, 0}, {"Definition", Ref(7), kOBJET, 0}, {"Herite", 1, kLIT, 0}, {"Famille", 8, kLIT, 0},
      {"Lecture", 1, kLIT, 0}, {"Ecriture", 1, kLIT, 0}, {"Global", 1, kLIT, 0},
      {"Declaration", Ref(7), kOBJET, 0}, {"Virtuel", 1, kLIT, 0}},
     false, false},
    {"MembreVariant", "+:000:9:VM:MembreVariant", 1152, 0x20000011, 0, 1,
     {{"Nom", 121, kECRIT, 0}, {"Valeur", 31, kDEFAUT, 0}, {"Type", 8, kLIT, 0}, {"Existe", 1, kLIT, 0},
      {"Occurrence", 8, kLIT, 0}, {"Membre", Ref(15), 0, kMEMBRE}, {"MembreParNom", Ref(15), 0, kPAR_NOM}},
     false, true},
    {"T\xC3\xA2" "cheParall\xC3\xA8le", "+:000:10:VM:T\xC3\xA2" "cheParall\xC3\xA8le", 1160, 0xE0000210, 0x1, 5,
     {{"ValeurRenvoyee", 74, kLIT, 0}, {"Etat", 8, kLIT, 0}, {"Terminee", 1, kLIT, 0}, {"Annulee", 1, kLIT, 0},
      {"ID", 8, kLIT, 0}, {"EtatInterne", 8, kLIT, 0}},
     false, false},
    {"SignalAutomatique", "+:000:11:VM:SignalAutomatique", 1167, 0xE9200010, 0x1, 2, {}, false, false},
    {"SignalManuel", "+:000:12:VM:SignalManuel", 1168, 0xE0000010, 0x1, 2, {}, false, false},
    {"DescriptionT\xC3\xA2" "cheParall\xC3\xA8le", "+:000:13:VM:DescriptionT\xC3\xA2" "cheParall\xC3\xA8le", 1169,
     0xE0000210, 0x1, 1, {{"Procedure", 61, kECRIT, 0}, {"TabParametre", 112, kECRIT, 0}, {"Option", 8, kECRIT, 0}},
     false, false},
};

// The type references: the classes that signatures and members name.
const char* const gtabTypeRefVM[CTablesComposanteVM::kNB_TYPEREF] = {
    "+:000:5:VM:Proc\xC3\xA9" "dure",
    "+:000:11:VM:SignalAutomatique",
    "+:000:12:VM:SignalManuel",
    "+:000:3:VM:API",
    "+:000:1:VM:COMObjet",
    "+:000:2:VM:GUID",
    "+:000:6:VM:D\xC3\xA9" "finition",
    "+:000:10:VM:T\xC3\xA2" "cheParall\xC3\xA8le",
    "+:000:13:VM:DescriptionT\xC3\xA2" "cheParall\xC3\xA8le",
    "+:061:5:DES:Trait",
    "+:061:6:DES:Coin",
    "+:000:4:VM:APIParam\xC3\xA8tre",
    "+:000:7:VM:Variable",
    "+:000:8:VM:Propri\xC3\xA9t\xC3\xA9",
    "+:000:9:VM:MembreVariant",
};

// The hash of a member's name: equal names carry equal values in every
// class (FNV-1a over the name's bytes, letters folded to upper case).
std::uint32_t HashNom(const char* psz) {
  std::uint32_t n = 2166136261u;
  for (; *psz != '\0'; ++psz) {
    char c = *psz;
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    n = (n ^ static_cast<std::uint8_t>(c)) * 16777619u;
  }
  return n;
}

// The type description of each class, kept by its registration stub, which
// also leaves it in the class's static (ms_piType) when the class is held
// here and answers that static's address.
const void* gtabTypeClasse[CTablesComposanteVM::kNB_CLASSES] = {};
template <int N>
ITypeDescription** KLL_Classe_T(ITypeDescription* piType) {
  gtabTypeClasse[N] = piType;
  ITypeDescription** ppiStatique = CStubsClassesVM::s_stStubs(N).ppiType;
  if (ppiStatique != nullptr) *ppiStatique = piType;
  return ppiStatique;
}
template <std::size_t... N>
constexpr std::array<void*, sizeof...(N)> TabType(std::index_sequence<N...>) {
  return {reinterpret_cast<void*>(&KLL_Classe_T<static_cast<int>(N)>)...};
}
const std::array<void*, CTablesComposanteVM::kNB_CLASSES> gtabStubType =
    TabType(std::make_index_sequence<CTablesComposanteVM::kNB_CLASSES>{});
const std::uint32_t gtabSigConstructeur[] = {0, 0};
const std::uint32_t gtabSigConstructeurEntier[] = {0, 8, 0};
// The parallel task's constructors: (procedure), (procedure, parameters),
// (procedure, parameters, options), (task description).
const std::uint32_t gtabSigTacheProcedure[] = {0, 61, 0};
const std::uint32_t gtabSigTacheParametres[] = {0, 61, 146, 0};
const std::uint32_t gtabSigTacheOptions[] = {0, 61, 146, 8, 0};
const std::uint32_t gtabSigTacheDescription[] = {0, (9u << 16) | 111u, 0};
constexpr int kCLASSE_TACHE = 8;

}  // namespace

const void* CTablesComposanteVM::s_pGetTypeClasse(int nClasse) {
  return nClasse >= 0 && nClasse < kNB_CLASSES ? gtabTypeClasse[nClasse] : nullptr;
}

void CTablesComposanteVM::__ConstruitClasses(std::vector<Noms>& tabNom) {
  for (int i = 0; i < kNB_TYPEREF; ++i) __gstTabTypeRef0[i] = gtabTypeRefVM[i];
  __gstTabTypeRef0[kNB_TYPEREF] = nullptr;
  m_tabClasse.resize(kNB_CLASSES);
  m_tabProprieteClasse.resize(kNB_CLASSES);
  m_tabAccesseurClasse.resize(kNB_CLASSES);
  m_tabConstructeur.resize(kNB_CLASSES);
  m_stFoncteurAPI = Syntaxe(CStubsClassesVM::s_stStubs(1).pfnFoncteur, gtabSigOuverte, STKLSyntaxe::kPARAMETRES_PLUS, 0x2);
  for (int c = 0; c < kNB_CLASSES; ++c) {
    const STClasseVM& stC = gtabClasseVM[c];
    std::uint32_t nNom = stC.nNom;
    tabNom[nNom - 1] = {stC.pszNom, stC.pszNom, std::string()};
    const STStubsClasseVM& stStubs = CStubsClassesVM::s_stStubs(c);
    std::vector<STKLOPropriete>& tabP = m_tabProprieteClasse[static_cast<std::size_t>(c)];
    std::vector<STKLOAccesseur>& tabA = m_tabAccesseurClasse[static_cast<std::size_t>(c)];
    for (const STMembreVM& stM : stC.tabMembre) {
      ++nNom;
      tabNom[nNom - 1] = {stM.pszNom, stM.pszNom, std::string()};
      if (stM.nGenre == 0) {
        STKLOPropriete st{};
        st.pszNom = NumeroNom(nNom);
        st.nHash = HashNom(stM.pszNom);
        st.nType = stM.nType;
        // The getters and setters of the classes held so far.
        const int nIndice = static_cast<int>(tabP.size());
        if (nIndice < stStubs.nNbPropriete) {
          st.pfnGet = stStubs.ptabPropriete[nIndice].pfnGet;
          st.pfnSet = stStubs.ptabPropriete[nIndice].pfnSet;
        }
        st.nDeux = 2;
        st.nOptions = stM.nOptions;
        tabP.push_back(st);
      } else {
        STKLOAccesseur st{};
        const int nIndice = static_cast<int>(tabA.size());
        if (nIndice < stStubs.nNbAccesseur) st.pfnAccesseur = stStubs.ptabAccesseur[nIndice];
        st.pszNom = NumeroNom(nNom);
        st.nHash = HashNom(stM.pszNom);
        st.nType = stM.nType;
        st.nGenre = stM.nGenre;
        st.nAcces = 2;
        st.nOptions = stM.nGenre == kCOLLECTION ? STKLOAccesseur::kSERIALISE : 0;
        tabA.push_back(st);
      }
    }
    std::vector<STKLSyntaxe>& tabC = m_tabConstructeur[static_cast<std::size_t>(c)];
    for (int k = 0; k < stC.nConstructeurs; ++k) {
      if (c == kCLASSE_TACHE && k >= 1) {
        static const std::uint32_t* const tabSig[] = {gtabSigTacheProcedure, gtabSigTacheParametres,
                                                       gtabSigTacheOptions, gtabSigTacheDescription};
        static constexpr std::uint8_t tabNb[] = {1, 2, 3, 1};
        void* pfn = k == 1 ? stStubs.pfnConstructeur1
                    : k - 2 < stStubs.nNbConstructeurPlus ? stStubs.ptabConstructeurPlus[k - 2]
                                                          : nullptr;
        tabC.push_back(Syntaxe(pfn, tabSig[k - 1], tabNb[k - 1], 0x2));
      } else if (k == 1 && stStubs.pfnConstructeur1 != nullptr) {
        tabC.push_back(Syntaxe(stStubs.pfnConstructeur1, gtabSigConstructeurEntier, 1, 0x2));
      } else {
        tabC.push_back(Syntaxe(k == 0 ? stStubs.pfnConstructeur0 : nullptr, gtabSigConstructeur, 0, 0x2));
      }
    }
    STKLOClasse& st = m_tabClasse[static_cast<std::size_t>(c)];
    st = STKLOClasse{};
    st.pszNom[0] = NumeroNom(stC.nNom);
    st.pszTypeID = stC.pszTypeID;
    st.nFlags1 = stC.nFlags1;
    st.nFlags2 = stC.nFlags2;
    st.nDeux = 2;
    st.pfnType = gtabStubType[static_cast<std::size_t>(c)];
    st.pfnCopie = stStubs.pfnCopie;
    st.pfnRAZ = stStubs.pfnRAZ;
    st.pfnClone = stStubs.pfnClone;
    st.ptabConstructeur = tabC.data();
    st.nNbConstructeur = stC.nConstructeurs;
    st.nNbPropriete = static_cast<std::uint32_t>(tabP.size());
    st.ptabPropriete = tabP.empty() ? nullptr : tabP.data();
    st.nNbAccesseur = static_cast<std::uint32_t>(tabA.size());
    st.ptabAccesseur = tabA.empty() ? nullptr : tabA.data();
    st.pfnObjetGlobal = stStubs.pfnObjetGlobal;
    if (stC.bFoncteur) {
      st.stFoncteur.ptabSyntaxe = &m_stFoncteurAPI;
      st.stFoncteur.nNbSyntaxe = 1;
    }
  }
  for (const STKLOClasse& st : m_tabClasse) __gpstTabClasse0.push_back(&st);
}

}  // namespace vj
