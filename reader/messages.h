// The reader's own texts, in CP437.
#pragma once

namespace reader {

// 40 characters, one blank at each end.
constexpr char INSUFFICIENT_MEMORY_MESSAGE[] = " La m\x82moire disponible est insuffisante ";

// Printed through DOS when the carried data breaks the rules that the reader relies on.
constexpr char DAMAGED_HYPERTEXT_MESSAGE[] =
    "Fichier hypertexte endommag\x82 : impossible de l'afficher.\r\n";

}  // namespace reader
