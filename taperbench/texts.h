// The calculator's screen texts, in CP437 (82h é, 88h ê, 8Ah è, F8h °); every blank counts.
#pragma once

#include <cstddef>

namespace taperbench {

// Taking the array by reference keeps its size N, which a pointer would lose. N counts the closing
// zero, hence the minus one: "abc" has N = 4 and length 3.
template <size_t N>
constexpr size_t text_length(const char (&)[N]) {
    return N - 1;
}

constexpr char TITLE_TEXT[] = " CONTROLE DES CONES ";
constexpr int TITLE_COLUMN = 10;
// Written from column 2, its 73 characters end at column 74. It has to stay short of column 80,
// since writing the last cell of row 25 would scroll the screen.
constexpr char CONTACT_LINE[] =
    "Pour tous renseignements ,anomalies ou modifications ----> Voir R.TAVOLE.";

// The four menu lines start at column 5 and have 54 characters each, so the colons line up at
// column 53 and the keys at column 57. The keys shown must match the characters that handle_choice
// tests.
constexpr char MENU_TWO_BALLS[] = "  CONES INTERIEURS A L AIDE DE 2 BILLES         :   1 ";
constexpr char MENU_SINE_BAR[] = "  CONES EXTERIEURS PRIS EN VES SINUS            :   2 ";
constexpr char MENU_TWO_PINS[] = "  CONES EXTERIEURS A L AIDE DE 2 PIGES          :   3 ";
constexpr char MENU_QUIT[] = "  SORTIE DU PROGRAMME                           :   F ";
// From column 20, 15 characters put the cursor at column 35, one blank after the colon.
constexpr char CHOICE_PROMPT[] = " VOTRE CHOIX : ";
// Only "n" and "N" are tested, so "O" is just one of the answers that repeat the method.
constexpr char ANOTHER_CALCULATION[] = " VOULEZ VOUS UN AUTRE CALCUL (O/N) ? ";

// The whole degrees, minutes and seconds of a result.
constexpr char DEGREE_SIGN[] = " \xF8 ";
// The methods label their results differently: two balls use " min " and " s.", the sine bar " mn
// " and " s.", two pins " mn " and " s".
constexpr char MINUTES_MIN[] = " min ";
constexpr char MINUTES_MN[] = " mn ";
constexpr char SECONDS_WITH_STOP[] = " s.";
constexpr char SECONDS_SHORT[] = " s";

// Two balls.
constexpr char TWO_BALL_TITLE[] = " ENTREZ LES DIAMETRES DES BILLES  (en mm)";
// The blanks in front bring the three prompts to 52 characters, so from column 5 each number is
// typed at column 57.
constexpr char TWO_BALL_LARGE[] = "              GRAND DIAMETRE              (en mm) : ";
constexpr char TWO_BALL_SMALL[] = "              PETIT DIAMETRE              (en mm) : ";
constexpr char TWO_BALL_TOPS[] = " DISTANCE SEPARANT LES SOMMETS DES BILLES (en mm) : ";
constexpr char TWO_BALL_ANGLE[] = "  L ANGLE DE VOTRE CONE EST DE : ";
// A hex escape takes in every hex digit that follows it, and this one ends because "s" is not one.
// An accented letter followed by a digit or by a letter from a to f would need the literal split
// in two.
constexpr char TWO_BALL_ANGLE_UNIT[] = " degr\x82s. ";
// As long as TWO_BALL_ANGLE, 33 characters, so both forms of the angle start at column 43 when
// written from column 10.
constexpr char TWO_BALL_DMS[] = "                  OU ENCORE DE : ";
constexpr char TWO_BALL_TAPER[] = " LA CONICITE DE VOTRE CONE EST DE : ";
constexpr char TWO_BALL_TAPER_UNIT[] = " % ";

// Sine bar.
constexpr char SINE_BAR_TITLE[] = " CONTROLE DES CONES PRIS EN VE SINUS  ";
// Both sine bar prompts have 45 characters, which puts the typed numbers at column 50.
constexpr char SINE_BAR_STACK[] = " ENTREZ LA VALEUR DE L EMPILAGE (en mm)    : ";
constexpr char SINE_BAR_V_ANGLE[] = " ENTREZ L ANGLE DU VE SINUS (en degr\x82s)    : ";
constexpr char SINE_BAR_INCLINATION[] = " L INCLINAISON DU VE SINUS EST DE  : ";
constexpr char SINE_BAR_INCLINATION_UNIT[] = " degr\x82s.";
constexpr char SINE_BAR_ANGLE[] = " L ANGLE DE VOTRE CONE EST DE : ";
constexpr char SINE_BAR_ANGLE_UNIT[] = " degr\x82s. ";
constexpr char SINE_BAR_DMS[] = "                 OU ENCORE DE : ";
constexpr char SINE_BAR_TAPER[] = " LA CONICITE EST DE : ";
constexpr char SINE_BAR_TAPER_UNIT[] = " % ";

// Two pins.
constexpr char TWO_PIN_TITLE[] = " CONTROLE DES CONES EXTERIEURS (Piges de m\x88me diam\x8Atre) ";
// The three prompts have 55 characters, so the numbers are typed at column 60.
constexpr char TWO_PIN_STACK[] = " ENTREZ LA VALEUR DE L EMPILAGE             (en mm)  : ";
constexpr char TWO_PIN_LARGER[] = " ENTREZ LA COTE SUR PIGES LA PLUS FORTE     (en mm)  : ";
constexpr char TWO_PIN_SMALLER[] = " ENTREZ LA COTE SUR PIGES LA PLUS FAIBLE    (en mm)  : ";
// This text, TWO_PIN_ANGLE and TWO_PIN_DMS are 36 characters long and start at column 10, which
// lines their values up at column 46.
constexpr char TWO_PIN_TAPER[] = " LA CONICITE DE VOTRE CONE EST DE : ";
constexpr char TWO_PIN_TAPER_UNIT[] = " %";
constexpr char TWO_PIN_ANGLE[] = "     L ANGLE DE VOTRE CONE EST DE : ";
constexpr char TWO_PIN_ANGLE_UNIT[] = " degr\x82s.";
constexpr char TWO_PIN_DMS[] = "                     OU ENCORE DE : ";

// These checks stop the build when a blank is lost or added, which would otherwise only show as a
// shifted column. They compare lengths, not wording, so a changed text needs its new length here.
static_assert(text_length(TITLE_TEXT) == 20 && text_length(CONTACT_LINE) == 73);
static_assert(text_length(MENU_TWO_BALLS) == 54 && text_length(MENU_SINE_BAR) == 54 &&
              text_length(MENU_TWO_PINS) == 54 && text_length(MENU_QUIT) == 54);
static_assert(text_length(CHOICE_PROMPT) == 15 && text_length(ANOTHER_CALCULATION) == 37);
static_assert(text_length(TWO_BALL_TITLE) == 41 && text_length(TWO_BALL_LARGE) == 52 &&
              text_length(TWO_BALL_SMALL) == 52 && text_length(TWO_BALL_TOPS) == 52);
static_assert(text_length(TWO_BALL_ANGLE) == 33 && text_length(TWO_BALL_ANGLE_UNIT) == 9 &&
              text_length(TWO_BALL_DMS) == 33 && text_length(TWO_BALL_TAPER) == 36);
static_assert(text_length(SINE_BAR_TITLE) == 38 && text_length(SINE_BAR_STACK) == 45 &&
              text_length(SINE_BAR_V_ANGLE) == 45 && text_length(SINE_BAR_INCLINATION) == 37);
static_assert(text_length(SINE_BAR_INCLINATION_UNIT) == 8 && text_length(SINE_BAR_ANGLE) == 32 &&
              text_length(SINE_BAR_ANGLE_UNIT) == 9 && text_length(SINE_BAR_DMS) == 32 &&
              text_length(SINE_BAR_TAPER) == 22);
static_assert(text_length(TWO_PIN_TITLE) == 56 && text_length(TWO_PIN_STACK) == 55 &&
              text_length(TWO_PIN_LARGER) == 55 && text_length(TWO_PIN_SMALLER) == 55);
static_assert(text_length(TWO_PIN_TAPER) == 36 && text_length(TWO_PIN_ANGLE) == 36 &&
              text_length(TWO_PIN_DMS) == 36 && text_length(TWO_PIN_ANGLE_UNIT) == 8);

}  // namespace taperbench
