#include "vm/utilities/TableLangues.h"

#include "util/errors/ModuleInfo.h"

namespace vj {

extern const _stMyModuleInfo gstMyModuleInfo0;

// {language, message of its name, image index, number in compiled code,
//  abbreviation, system locale name}
extern const CListeLangue::stIDLANGUE m_gtabIDLangue[kNB_LANGUES_CONNUES] = {
    {1, 28186, 5, 5, L"FR", L"fr-FR"},
    {2, 28187, 3, 3, L"EN", L"en-GB"},
    {3, 28327, 1, 1, L"DE", L"de-DE"},
    {4, 28328, 2, 2, L"US", L"en-US"},
    {5, 28329, 4, 4, L"AU", L"en-AU"},
    {6, 28330, 9, 9, L"CF", L"fr-CA"},
    {7, 28331, 6, 6, L"DA", L"da-DK"},
    {8, 28332, 7, 7, L"ES", L"es-ES"},
    {9, 28333, 8, 8, L"FI", L"fi-FI"},
    {10, 28334, 10, 10, L"IS", L"is-IS"},
    {11, 28335, 11, 11, L"IT", L"it-IT"},
    {12, 28336, 12, 12, L"NL", L"nl-NL"},
    {13, 28337, 13, 13, L"NO", L"no-NO"},
    {14, 28338, 14, 14, L"PT", L"pt-PT"},
    {15, 28339, 15, 15, L"BR", L"pt-BR"},
    {16, 28340, 16, 16, L"RU", L"ru-RU"},
    {17, 28341, 17, 17, L"SV", L"sv-SE"},
    {18, 28342, 18, 18, L"CS", L"cs-CZ"},
    {31, 28959, 20, 19, L"AR", L"ar-SA"},
    {32, 28960, 21, 20, L"BS", L"bs-BA"},
    {33, 28961, 22, 21, L"BG", L"bg-BG"},
    {34, 28962, 23, 22, L"TW", L"zh-TW"},
    {35, 28963, 24, 23, L"ZH", L"zh-CN"},
    {36, 28964, 25, 24, L"KO", L"ko-KR"},
    {37, 28965, 26, 25, L"HR", L"hr-HR"},
    {38, 28966, 27, 26, L"ET", L"et-EE"},
    {39, 28967, 28, 27, L"EL", L"el-GR"},
    {40, 28968, 29, 28, L"IW", L"he-IL"},
    {41, 28969, 30, 29, L"HU", L"hu-HU"},
    {42, 28970, 31, 30, L"IE", L"en-IE"},
    {43, 28971, 32, 31, L"JA", L"ja-JP"},
    {44, 28972, 33, 32, L"LV", L"lv-LV"},
    {45, 28973, 34, 33, L"LT", L"lt-LT"},
    {46, 28974, 35, 34, L"PL", L"pl-PL"},
    {47, 28975, 36, 35, L"RO", L"ro-RO"},
    {48, 28976, 37, 36, L"SR", L"sr-CS"},
    {49, 28977, 38, 37, L"SK", L"sk-SK"},
    {50, 28978, 39, 38, L"SL", L"sl-SI"},
    {51, 28979, 40, 39, L"TH", L"th-TH"},
    {52, 28980, 41, 40, L"TR", L"tr-TR"},
    {53, 28981, 42, 41, L"VI", L"vi-VN"},
    {54, 25790, 43, 42, L"AF", L"af_ZA"},
    {55, 25792, 44, 43, L"BN", L"bn_IN"},
    {56, 25793, 45, 44, L"BE", L"be_BY"},
    {57, 25795, 46, 45, L"CA", L"ca_ES"},
    {58, 25798, 47, 46, L"IN", L"id_ID"},
    {59, 25800, 48, 47, L"MK", L"mk_MK"},
    {60, 25802, 49, 48, L"PA", L"pa_IN"},
    {61, 25804, 50, 49, L"SD", L"ar_SD"},
    {65, 25870, 51, 50, L"HI", L"hi-IN"},
    {19, 28343, 19, 201, L"1", L""},
    {20, 28344, 19, 202, L"2", L""},
    {21, 28345, 19, 203, L"3", L""},
    {22, 28346, 19, 204, L"4", L""},
    {23, 28347, 19, 205, L"5", L""},
    {24, 28348, 19, 206, L"6", L""},
    {25, 28349, 19, 207, L"7", L""},
    {26, 28350, 19, 208, L"8", L""},
    {27, 28351, 19, 209, L"9", L""},
    {28, 28352, 19, 210, L"10", L""},
    {29, 28353, 19, 211, L"11", L""},
    {30, 28354, 19, 212, L"12", L""},
    {62, 25808, 19, 213, L"13", L""},
    {63, 25809, 19, 214, L"14", L""},
    {64, 25825, 19, 215, L"15", L""},
};

namespace {

const CListeLangue::STCatalogue gstCatalogue = {m_gtabIDLangue, kNB_LANGUES_CONNUES, &gstMyModuleInfo0};

// Declared while the library loads, next to the table itself, so that every
// program that links the table has its catalogue.
[[maybe_unused]] const bool gbDeclare = (DeclareTableLangues(), true);

}  // namespace

void DeclareTableLangues() { CListeLangue::s_DeclareCatalogue(&gstCatalogue); }

}  // namespace vj
