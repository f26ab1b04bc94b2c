#pragma once

// Generated declaration documents for the calculation benchmarks and the before/after comparison of results.

#include "document/IniFile.h"

#include <QString>
#include <random>

namespace bench {

inline QString Amount(std::mt19937 &rng, int maximum)
{
    const double v = double(rng() % (maximum * 100)) / 100;
    return tav::FormatFloat(v);
}

// A return as the entry forms leave it: every box of every page that was opened, has-data flags, identification
// texts and the annex lists; amounts vary with the seed. Most annexes are filled for a couple with a dependant.
inline tav::IniFile RealisticDocument(unsigned seed)
{
    std::mt19937 rng(seed);
    tav::IniFile d;
    d.writeString("Criacao", "Data", "15-03-2002");
    const char *agregado[][2] = {{"Versao", "2001"}, {"SubVersao", "2"}, {"Ano", "2001"}, {"Nome_SujA", "João da Conceição"},
                                 {"NFC_A", "123456789"}, {"Nome_B", "Maria Fernanda Lopes"}, {"NFC_B", "987654321"},
                                 {"Nome_C", "Rita Lopes da Conceição"}, {"NFC_C", "234567891"}, {"EstCivil", "0"},
                                 {"DomFiscal", "0"}, {"Deficiente", "0"}, {"Deficiente_B", rng() % 5 ? "0" : "1"},
                                 {"DepsSemRendNaoDefs", "1"}, {"AscNFC1", "111222333"}, {"Rua", "Rua das Flores"},
                                 {"N_Andar", "12 3º Esq"}, {"Localidade", "Lisboa"}, {"CPostal", "1200195"},
                                 {"CodRepFin", "3085"}, {"NIB", "003500000001234567890"}, {"DataNascA", "25934"},
                                 {"DataNascB", "24109"}, {"DadosAgreg", "1"}, {"DadosCatAH", "1"}, {"DadosAbatDed", "1"}};
    for (const auto &kv : agregado)
        d.writeString("Agregado", QString::fromUtf8(kv[0]), QString::fromUtf8(kv[1]));

    for (const char *s : {"A", "B", "C", "D", "E"}) {
        const bool filled = *s <= 'C';
        for (int box = 201; box <= 203; ++box)
            d.writeString(QString("A") + s, QString("%1_%2").arg(box).arg(s), filled ? Amount(rng, box == 201 ? 40000 : 3000) : "0");
        for (int box = 211; box <= 213; ++box)
            d.writeString(QString("H") + s, QString("%1_%2").arg(box).arg(s), filled && *s == 'A' ? Amount(rng, 9000) : "0");
        for (int box : {204, 205, 206, 207, 208, 209, 210, 214, 215})
            d.writeString(QString("Ded_Esp_") + s, QString("%1_%2").arg(box).arg(s), filled ? Amount(rng, 900) : "0");
    }

    // Annex B, both activities of A, and organised accounts of B.
    for (const char *section : {"B1A", "B2A"}) {
        d.writeString(section, "NIPC", "501234567");
        d.writeString(section, "CodLstAnx", "1319");
        d.writeString(section, "Profissao", "Consultor");
        for (int k = 0; k <= 4; ++k)
            d.writeBool(section, QString("Dados%1").arg(k), true);
        for (int key = 12; key <= 70; ++key)
            d.writeString(section, QString::number(key), key < 31 || key > 51 ? Amount(rng, 5000) : "0");
    }
    for (int key = 101; key <= 258; ++key)
        d.writeString("B2B-Org", QString::number(key), Amount(rng, 20000));
    d.writeString("B2B-Org", "Prejuizos", Amount(rng, 1000));
    for (int key = 8; key <= 45; ++key)
        d.writeString("D1B", QString::number(key), key < 24 ? Amount(rng, 3000) : "0");

    for (int key = 5; key <= 40; ++key)
        d.writeString("Capitais", QString::number(key), Amount(rng, 2000));
    d.writeBool("Capitais", "Engloba", rng() % 2);
    for (const char *key : {"6", "7", "8", "9", "10", "11", "12", "13", "Prejuizos", "TotalUrbanos", "TotalRusticos",
                            "TotalCessao", "RendaTotal"})
        d.writeString("Prediais", key, Amount(rng, 6000));

    for (int n = 5; n <= 12; ++n) {
        d.writeString("Anexo-G", QString("ID%1").arg(n), "Fracção B, Rua do Carmo");
        d.writeString("Anexo-G", QString("DR%1").arg(n), QString::number(36900 + rng() % 300));
        d.writeString("Anexo-G", QString("DA%1").arg(n), QString::number(20000 + rng() % 15000));
        for (const char *p : {"VR", "VA", "DE"})
            d.writeString("Anexo-G", QString("%1%2").arg(p).arg(n), Amount(rng, 100000));
    }
    for (int key = 14; key <= 29; ++key)
        d.writeString("Anexo-G", QString::number(key), key == 14 ? "2001" : key == 15 ? "05" : Amount(rng, 50000));
    for (int n = 39; n <= 56; ++n) {
        d.writeString("Anexo-G", QString("IDBem%1").arg(n), "Acções BCP");
        d.writeString("Anexo-G", QString("RealData%1").arg(n), QString::number(36900 + rng() % 300));
        d.writeString("Anexo-G", QString("AqData%1").arg(n), QString::number(30000 + rng() % 6000));
        for (const char *p : {"RealValor", "AqValor", "DepEnc"})
            d.writeString("Anexo-G", QString("%1%2").arg(p).arg(n), Amount(rng, 10000));
    }
    for (const char *key : {"RealValorTotal", "AqValorTotal", "DepEncTotal", "58", "59", "60", "61", "62", "63", "67", "68", "69", "70"})
        d.writeString("Anexo-G", key, Amount(rng, 20000));

    const char *codes[] = {"701", "701", "702", "703", "705", "708", "709"};
    const char *holders[] = {"A-123456789", "B-987654321", "A-123456789", "A-123456789", "B-987654321", "A-123456789", "A-123456789"};
    for (int n = 1; n <= 7; ++n) {
        d.writeString("Anexo-H", QString("%1Cod").arg(n), codes[n - 1]);
        d.writeString("Anexo-H", QString("%1Tit").arg(n), holders[n - 1]);
        d.writeString("Anexo-H", QString("%1Val").arg(n), Amount(rng, 2000));
    }
    for (const char *key : {"741", "742", "743", "744", "751", "752", "4_Total", "501Val1", "501Val2", "7_Total"})
        d.writeString("Anexo-H", key, Amount(rng, 1500));
    d.writeString("Anexo-H-Benef", "701A", Amount(rng, 2000));
    d.writeString("Anexo-H-Benef", "701B", Amount(rng, 2000));
    for (int key = 229; key <= 241; ++key)
        d.writeString("Abatimentos", QString::number(key), Amount(rng, 3000));
    d.writeString("Abatimentos", "NumDepsEdu", "1");

    for (int n = 20; n <= 51; ++n) {
        d.writeString("JA", QString("%1_Ent").arg(n), n < 24 ? "Deutsche Bank, Frankfurt" : "");
        d.writeString("JA", QString("%1_Pa%2s").arg(n).arg(QChar(0xED)), n < 24 ? "276" : "");
        d.writeInteger("JA", QString("%1_Nat").arg(n), n < 24 ? 1 : -5);
        d.writeString("JA", QString("%1_Valor").arg(n), n < 24 ? Amount(rng, 3000) : "0");
        d.writeString("JA", QString("%1_Imp").arg(n), n < 24 ? Amount(rng, 300) : "0");
    }
    return d;
}

// A return of the realistic shape with what differs between offices' returns: marital status, domicile,
// disabilities, absent subjects and annexes, values written by hand (blanks, points instead of commas, empty,
// hexadecimal, out of range), names in other cases and documents of the previous layout. Every seed gives
// the same document.
inline tav::IniFile VariedDocument(unsigned seed)
{
    tav::IniFile d = RealisticDocument(seed);
    std::mt19937 rng(seed * 2654435761u + 17);
    auto chance = [&rng](int percent) { return int(rng() % 100) < percent; };
    const char *household = "Agregado";
    d.writeInteger(household, "EstCivil", int(rng() % 4));
    d.writeInteger(household, "DomFiscal", int(rng() % 4));
    d.writeInteger(household, "Deficiente", chance(15) ? int(rng() % 3) : 0);
    d.writeBool(household, "Def80A", chance(5));
    d.writeBool(household, "Obito", chance(5));
    d.writeInteger(household, "DepsSemRendNaoDefs", int(rng() % 3));
    d.writeInteger(household, "DepsSemRendDefs", chance(10) ? 1 : 0);
    if (chance(30)) { // a single person: no spouse, sometimes no dependant either
        d.writeString(household, "Nome_B", "");
        d.writeString(household, "NFC_B", "");
        if (chance(50))
            d.deleteKey(household, "NFC_C");
    }
    if (chance(20)) {
        d.writeString(household, "Nome_D", "Pedro Lopes");
        d.writeString(household, "NFC_D", "345678912");
    }
    if (chance(10))
        d.writeString(household, "DataNascA", QString::number(14000 + rng() % 12000));
    for (const char *section : {"Anexo-G", "JA", "B1A", "B2A", "B2B-Org", "D1B", "Capitais", "Prediais", "Anexo-H", "Anexo-H-Benef"})
        if (chance(25))
            d.eraseSection(section);
    if (chance(15))
        d.writeString("Capitais", "Engloba", "0x1");

    // Values as a hand or another program may leave them.
    const QStringList sections = d.sectionNames();
    for (int n = int(rng() % 6); n > 0; --n) {
        const QString section = sections[int(rng() % sections.size())];
        const QStringList keys = d.readSection(section);
        if (keys.isEmpty())
            continue;
        const QString key = keys[int(rng() % keys.size())];
        const QString value = d.readString(section, key);
        switch (rng() % 7) {
        case 0: d.writeString(section, key, QString(value).replace(',', '.')); break;
        case 1: d.writeString(section, key, QString()); break;
        case 2: d.writeString(section, key, QStringLiteral("abc")); break;
        case 3: d.writeString(section, key, QStringLiteral("1,5E3")); break;
        case 4: d.writeString(section, key, value + QStringLiteral(",")); break;
        case 5: d.writeString(section, key, QStringLiteral("-") + value); break;
        default: d.writeString(section, key, QStringLiteral("+") + value); break;
        }
    }
    if (chance(1)) // beyond what a return can hold: refused with a message instead of results
        d.writeString("AA", "201_A", "1E300");
    if (chance(10))
        d.writeString("Ded_Esp_A", "204_A", QStringLiteral("99999999999999,99"));

    QByteArray text = d.serialize();
    if (chance(20)) // names typed in another case and blanks around values
        text.replace("[Anexo-H]", "[ANEXO-h]").replace("\r\n201_A=", "\r\n201_a = ").replace("EstCivil=", "estcivil= ");
    if (chance(5)) { // the previous layout: converted before the calculation
        text.replace("Versao=2001", "Versao=2000").replace("SubVersao=2", "SubVersao=0");
        text += "[Ded_Esp_A]\r\n207_5=10\r\n207_6=2,5\r\n[B3A]\r\nDados1=1\r\n12=100\r\n";
    } else if (chance(5)) {
        text.replace("SubVersao=2", "SubVersao=1");
        text += "[B3C]\r\nDados2=1\r\n15=250,5\r\n";
    }
    if (chance(3)) // Windows-1252 letters and a euro sign in texts
        text.replace("Consultor", "Consultor \x80 \xe7\xe3o");
    tav::IniFile out;
    out.parse(text);
    return out;
}

} // namespace bench
