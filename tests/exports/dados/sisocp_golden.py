#!/usr/bin/env python3
# Writes the expected SISOCP files of the crafted database of OrdemCronologica_test.cpp.
# Every field below is written out by hand from the record layouts (types 1, 2 and 3):
# width, fill side, and the value each row of the crafted data must carry there.
# Run from this folder: python3 sisocp_golden.py

def d(text, width):            # text field: blank-filled on the right, cut to width
    return text.strip().ljust(width)[:width]

def z(text, width):            # left-filled with "0", leftmost characters kept
    return text.strip().rjust(width, "0")[:width]

PREN = d("JOSÉ D ÁVILA DA SILVA PEREIRA LONGO NOME", 30)   # apostrophe -> blank
FIM = "NAO" + " " * 10 + " " * 12
UM = " " * 15 + "1"

def header(name):
    return "10000000000" + d(name, 60)

def title(sem, kind, code):
    return "2" + sem + "2025" + d(kind, 21) + d(code, 30)

def pay(mod, proc, nome, cnpj, tipo, num, datae, valor, venci, dtpag, parcela):
    paid = dtpag is not None
    return ("3" + d(mod, 9) + d(proc, 30) + d(nome, 60) + d(cnpj, 14) + d(tipo, 12) + d(num, 16)
            + (datae if datae else " " * 10) + z(valor, 14) + (venci if venci else " " * 10)
            + (dtpag if paid else " " * 10) + ("   " if paid else "NAO") + parcela + PREN + FIM)

CNPJ = "12345678000190"
LONGO = "JOÃO D ÁGUA COMÉRCIO DE MATERIAIS PARA CONSTRUÇÃO CIVIL E ELÉTRICA LTDA ME"
LIC = "Licitação"

s1 = [
    header('PREFEITURA MUNICIPAL D"OESTE'),
    # TI 0: category 5.1.00.00 belongs to no group
    title("1", "Não vinculado", "5100"),
    pay(LIC, "PROC 9/2025", "CONSTRUTORA BOA OBRA LTDA", CNPJ, "OUTROS", "", "02/05/2025", "100000,00",
        "05/05/2025", "05/05/2025", UM),
    # TI 1: unlinked current expenses (first row 3.3.90.30)
    title("1", "Não vinculado", "3390"),
    pay(LIC, "PROC 12/2025", "CONSTRUTORA BOA OBRA LTDA", CNPJ, "OUTROS", "", "10/01/2025", "1234,50",
        "15/01/2025", "15/01/2025", UM),
    pay("Despesa", "PROC 2/2025", "CONSTRUTORA BOA OBRA LTDA", CNPJ, "OUTROS", "", "05/03/2025", "90000,00",
        "10/03/2025", None, UM),
    pay(LIC, "PROC 1/2025", "CONSTRUTORA BOA OBRA LTDA", CNPJ, "OUTROS", "", "01/03/2025", "100000,00",
        "10/03/2025", "10/03/2025", UM),
    # PKEMP 11 (tax id without digits) is left out
    pay(LIC, "PROC 14/2025", "CONSTRUTORA BOA OBRA LTDA", CNPJ, "OUTROS", "", None, "100000,00",
        "10/05/2025", "10/05/2025", UM),
    # TI 2: unlinked capital expenses
    title("1", "Não vinculado", "4490"),
    pay(LIC, "PROC 3/2025 DE OBRAS E SERVIÇOS DE ENGENHARIA CIVIL"[:30], LONGO, "12345678901", "OUTROS", "",
        "20/01/2025", "5000,00", "01/02/2025", "01/02/2025", UM),
    # TI 3: linked 002.001, two sub-commitments of three
    title("1", "Vinculado", "002.001"),
    pay(LIC, "CONTRATO 4/2025", "CONSTRUTORA BOA OBRA LTDA", CNPJ, "NOTA FISCAL", "55", "15/01/2025", "50000,00",
        None, "20/01/2025", "0001\\0003" + " " * 7),
    pay(LIC, "CONTRATO 4/2025", "CONSTRUTORA BOA OBRA LTDA", CNPJ, "NOTA FISCAL", "0012345678", "01/04/2025",
        "100000,00", "10/04/2025", "15/04/2025", "0002\\0003" + " " * 7),
    # PKEMP 15: its invoice has no number, so the document is "OUTROS" whatever DOCUM says
    pay(LIC, "PROC 15/2025", "CONSTRUTORA BOA OBRA LTDA", CNPJ, "OUTROS", "", "02/05/2025", "120000,00",
        "15/05/2025", "20/05/2025", "0001\\0001" + " " * 7),
    # TI 4: linked 003.002, no rows, no title
    # TI 5: linked 005.003; PKEMP 5 has no tax id and is left out; PKEMP 6, paid on the
    # semester's last day in the afternoon, belongs to the semester
    title("1", "Vinculado", "005.003"),
    pay(LIC, "PROC 6/2025", "CONSTRUTORA BOA OBRA LTDA", CNPJ, "OUTROS", "", "01/06/2025", "95000,00",
        "30/06/2025", "30/06/2025", UM),
]

def write(name, lines):
    for l in lines:
        assert len(l) == {"1": 71, "2": 57, "3": 260}[l[0]], (len(l), l)
    with open(name, "wb") as f:
        f.write(b"".join(l.encode("cp1252") + b"\r\n" for l in lines))

# Second semester: only PKEMP 13; the capital group and the linked groups are placeholders.
s2 = [
    header('PREFEITURA MUNICIPAL D"OESTE'),
    title("2", "Não vinculado", "3390"),
    pay(LIC, "PROC 13/2025", "CONSTRUTORA BOA OBRA LTDA", CNPJ, "OUTROS", "", "20/07/2025", "100000,00",
        "01/08/2025", "01/08/2025", UM),
]

# Threshold 1234,5: PKEMP 8 (50000, PREGAO) joins the current group, between 12 and 2.
s3 = list(s1)
s3.insert(5, pay(LIC, "PROC 8/2025", "CONSTRUTORA BOA OBRA LTDA", CNPJ, "OUTROS", "", "01/02/2025", "50000,00",
                 "03/02/2025", "03/02/2025", UM))

write("sisocp_semestre1.txt", s1)
write("sisocp_semestre2.txt", s2)
write("sisocp_acima_1234.txt", s3)
