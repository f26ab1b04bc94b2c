#!/usr/bin/env python3
"""Lines of code per bound field of every entry form.

A form's lines are the non-blank lines of its own files (the window and the core tables it alone uses), plus,
in files several forms share, the top-level declarations and definitions that belong to it (a function, class
or constant with the comment above it), chosen by name. Framework code that every page uses (builders,
binder, entry page) counts for no form. The bound fields come from build/tools/form_fields, which counts them
from the tables the forms bind.

    tools/form_lines.py [--root DIR] [--fields FILE|--fields-program PATH]

--root measures another checkout (e.g. a `git worktree` of an older commit) with the field counts of this one.
"""
import argparse
import os
import re
import subprocess
import sys

ALL = None  # the whole file

G = 'src/gui/forms/'
C = 'src/core/annex/'

# form -> [(file, name pattern or ALL)]; a missing file counts nothing.
FORMS = {
    'categories-ah': [(G + 'CategoryAHForm.h', ALL), (G + 'CategoryAHForm.cpp', ALL),
                      (C + 'CategoryAHFields.h', ALL), (C + 'CategoryAHFields.cpp', ALL)],
    'abatements': [(G + 'AbatementsForm.h', ALL), (G + 'AbatementsForm.cpp', ALL),
                   (C + 'GeneralInfoFields.h', r'Abatement|Quadro14'),
                   (C + 'GeneralInfoFields.cpp', r'Abatement|Quadro14')],
    'general-info': [(G + 'GeneralInfoForm.h', ALL), (G + 'GeneralInfoForm.cpp', ALL),
                     (G + 'TaxOfficeList.h', ALL), (G + 'TaxOfficeList.cpp', ALL),
                     (C + 'GeneralInfoFields.h', r'(Text|GeneralInfo\w*|WriteGeneralInfoConstants|TakeOlderDomicile|StoredDomicile|'
                      r'DomicileAbroad|DigitKey|TelephoneKey|Nib\w*|PostalCode\w*|EntryIssue|CivilStatusWarning)$'),
                     (C + 'GeneralInfoFields.cpp', r'(Text|GeneralInfo\w*|WriteGeneralInfoConstants|TakeOlderDomicile|StoredDomicile|'
                      r'DomicileAbroad|DigitKey|TelephoneKey|Nib\w*|PostalCode\w*|EntryIssue|CivilStatusWarning)$')],
    'previous-years': [(G + 'PreviousYearsDialog.h', ALL), (G + 'PreviousYearsDialog.cpp', ALL),
                       (C + 'GeneralInfoFields.h', r'BirthDateField|PreviousYears'),
                       (C + 'GeneralInfoFields.cpp', r'BirthDateField|PreviousYears')],
    # The counting rules and the reading and writing of the counts serve printing too (the cover page shows them).
    'annex-counts': [('src/gui/annex/AnnexCountsDialog.h', ALL), ('src/gui/annex/AnnexCountsDialog.cpp', ALL),
                     (C + 'AnnexCounts.h', r'AnnexCountsPanel'), (C + 'AnnexCounts.cpp', r'AnnexCountsPanel')],
    'annex-e': [(G + 'AnnexEForm.h', ALL), (G + 'AnnexEForm.cpp', ALL), (C + 'AnnexEFields.h', ALL), (C + 'AnnexEFields.cpp', ALL)],
    'annex-j': [(G + 'AnnexJForm.h', ALL), (G + 'AnnexJForm.cpp', ALL), (C + 'AnnexJFields.h', ALL), (C + 'AnnexJFields.cpp', ALL)],
    'annex-f': [(G + 'AnnexFForm.h', ALL), (G + 'AnnexFForm.cpp', ALL), (C + 'AnnexFFields.h', ALL), (C + 'AnnexFFields.cpp', ALL)],
    'annex-b': [(G + 'AnnexBForms.h', ALL), (G + 'AnnexBForms.cpp', ALL),
                (C + 'BusinessAnnexFields.h', r'AnnexB|CarryExpensesToIncome'),
                (C + 'BusinessAnnexFields.cpp', r'AnnexB|CarryExpensesToIncome')],
    'annex-c': [(G + 'AnnexCDForms.h', r'TFAnxBCD'), (G + 'AnnexCDForms.cpp', r'TFAnxBCD'),
                (C + 'BusinessAnnexFields.h', r'AnnexC|ExpenseCost'), (C + 'BusinessAnnexFields.cpp', r'AnnexC|ExpenseCost')],
    'annex-d': [(G + 'AnnexCDForms.h', r'TAnexoD'), (G + 'AnnexCDForms.cpp', r'TAnexoD'),
                (C + 'BusinessAnnexFields.h', r'AnnexD'), (C + 'BusinessAnnexFields.cpp', r'AnnexD')],
    'annex-g': [(G + 'AnnexGForm.h', r'TFAnexoG|AnnexGPage|TFAnxG[0-9]|PageOf'),
                (G + 'AnnexGForm.cpp', r'TFAnexoG|AnnexGPage|TFAnxG[0-9]|PageOf'),
                (C + 'AnnexGFields.h', r'AnnexG\w*Quadro|Reinvestment|InvalidSaleYear'),
                (C + 'AnnexGFields.cpp', r'AnnexG\w*Quadro|Reinvestment|InvalidSaleYear')],
    'annex-h': [(G + 'AnnexHForm.h', r'TFAnexoH|TFAnxH5|TFAnxH8|TFAnxH7A|PageOf|SurchargesWithIncomeSum'),
                (G + 'AnnexHForm.cpp', r'TFAnexoH|TFAnxH5|TFAnxH8|TFAnxH7A|PageOf|SurchargesWithIncomeSum'),
                (C + 'AnnexHFields.h', r'AnnexH(?!Abatements|Deductions)\w*Quadro|HolderChoices|SubjectHolder|CompactPartlyExempt|WealthAmountKeys'),
                (C + 'AnnexHFields.cpp', r'AnnexH(?!Abatements|Deductions)\w*Quadro|HolderChoices|SubjectHolder|CompactPartlyExempt|WealthAmountKeys')],
    'annex-h7-8': [(G + 'AnnexHForm.h', r'TFAnxH7(?!A)|TCodBeneficioForm'),
                   (G + 'AnnexHForm.cpp', r'TFAnxH7(?!A)|TCodBeneficioForm'),
                   (C + 'AnnexHFields.h', r'AnnexHAbatementsQuadro|AnnexHDeductionsTable|Benefit|CodeForTaxpayersOnly'),
                   (C + 'AnnexHFields.cpp', r'AnnexHAbatementsQuadro|AnnexHDeductionsTable|Benefit|CodeForTaxpayersOnly')],
}

NOT_A_START = re.compile(r'^(\s|[{})]|#|//|namespace\b|using namespace\b|(public|protected|private)( slots)?:|signals:|$)')


def chunks(lines):
    """Top-level declarations and definitions: (name, non-blank line count), with the comment above each."""
    out = []
    pending = 0  # comment lines waiting for the declaration below them
    current = None
    for line in lines:
        blank = not line.strip()
        if line.startswith('//'):
            pending += 1
            continue
        if not NOT_A_START.match(line):
            if current:
                out.append(current)
            current = [Name(line), pending + 1]
            pending = 0
            continue
        if line.startswith(('#', 'namespace', '} // namespace')) and not line.startswith('#define'):
            pending = 0
            if current:
                out.append(current)
                current = None
            continue
        if current and not blank:
            current[1] += pending + 1
        pending = 0
    if current:
        out.append(current)
    return out


def Name(line):
    m = re.search(r'([A-Za-z_][\w:~]*)\s*\(', line)
    if m and not re.match(r'^(struct|class|enum)\b', line):
        return m.group(1)
    m = re.match(r'^(?:struct|class|enum(?: class)?)\s+(\w+)', line)
    if m:
        return m.group(1)
    m = re.search(r'(\w+)\s*(=|\[|;|\{)', line)
    return m.group(1) if m else line.strip()


def form_lines(root, parts):
    total = 0
    for path, pattern in parts:
        full = os.path.join(root, path)
        if not os.path.exists(full):
            continue
        with open(full, encoding='utf-8', errors='replace') as f:
            lines = f.read().splitlines()
        if pattern is ALL:
            total += sum(1 for l in lines if l.strip())
        else:
            total += sum(n for name, n in chunks(lines) if re.search(pattern, name.split('::')[0]))
    return total


def main():
    here = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument('--root', default=here)
    ap.add_argument('--fields', help='the output of form_fields, saved')
    ap.add_argument('--fields-program', default=os.path.join(here, 'build/tools/form_fields'))
    args = ap.parse_args()
    if args.fields:
        text = open(args.fields).read()
    else:
        text = subprocess.run([args.fields_program], check=True, capture_output=True, text=True).stdout
    fields = {k: int(v) for k, v in (l.split('\t') for l in text.splitlines() if l.strip())}
    print(f"{'form':<16}{'lines':>7}{'fields':>8}{'per field':>11}")
    for form, parts in FORMS.items():
        n, f = form_lines(args.root, parts), fields.get(form, 0)
        print(f"{form:<16}{n:>7}{f:>8}{(n / f if f else 0):>11.1f}")
    return 0


if __name__ == '__main__':
    sys.exit(main())
