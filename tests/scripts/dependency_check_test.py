"""scripts/dependency-check.py on small trees of its own: what it lets through and what it names."""

import os
import subprocess
import sys
import tempfile
import textwrap
import unittest

SCRIPT = os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', '..', 'scripts', 'dependency-check.py')

# Three layers: base <- texto (PUBLIC) <- firebird (PRIVATE texto) ; app on top links firebird.
BASE_TREE = {
    'src/CMakeLists.txt': 'add_subdirectory(base)\nadd_subdirectory(texto)\nadd_subdirectory(firebird)\nadd_subdirectory(app)\n',
    'src/base/CMakeLists.txt': 'vardel_library(vardel_base\n  Errors.h\n  Errors.cpp)\ntarget_link_libraries(vardel_base PUBLIC Qt6::Core)\n',
    'src/base/Errors.h': '#pragma once\n',
    'src/base/Errors.cpp': '#include "base/Errors.h"\n',
    'src/texto/CMakeLists.txt': 'vardel_library(vardel_texto Rotinas.h Rotinas.cpp)\n'
                                'target_link_libraries(vardel_texto\n  PUBLIC vardel_base)\n',
    'src/texto/Rotinas.h': '#pragma once\n#include "base/Errors.h"\n',
    'src/texto/Rotinas.cpp': '#include "texto/Rotinas.h"\n',
    'src/firebird/CMakeLists.txt': '# links: texto only inside\nvardel_library(vardel_firebird Query.h Query.cpp)\n'
                                   'target_link_libraries(vardel_firebird PRIVATE vardel_texto)\n',
    'src/firebird/Query.h': '#pragma once\n',
    'src/firebird/Query.cpp': '#include "firebird/Query.h"\n#include "texto/Rotinas.h"\n#include "base/Errors.h"\n',
    'src/app/CMakeLists.txt': 'vardel_library(vardel_app Janela.h Janela.cpp)\n'
                              'target_link_libraries(vardel_app PRIVATE vardel_firebird Qt6::Widgets)\n'
                              'add_executable(vardel main.cpp)\ntarget_link_libraries(vardel PRIVATE vardel_app)\n',
    'src/app/Janela.h': '#pragma once\n',
    'src/app/Janela.cpp': '#include "app/Janela.h"\n#include "firebird/Query.h"\n',
    'src/app/main.cpp': '#include "app/Janela.h"\n',
}


def run_check(changes):
    with tempfile.TemporaryDirectory() as root:
        tree = dict(BASE_TREE)
        tree.update(changes)
        for path, text in tree.items():
            if text is None:
                continue
            full = os.path.join(root, path)
            os.makedirs(os.path.dirname(full), exist_ok=True)
            with open(full, 'w', encoding='utf-8') as f:
                f.write(text)
        done = subprocess.run([sys.executable, SCRIPT, root], capture_output=True, text=True)
        return done.returncode, done.stdout


class DependencyCheckTest(unittest.TestCase):
    def test_a_tree_that_keeps_its_layers_passes(self):
        # firebird reaches base through texto's PUBLIC link; without Qt Widgets, app needs no
        # ui/ folder.
        code, out = run_check({
            'src/app/CMakeLists.txt': BASE_TREE['src/app/CMakeLists.txt'].replace(' Qt6::Widgets', ''),
        })
        self.assertEqual(code, 0, out)

    def test_faults_are_named(self):
        cases = [
            ('an include of a library not linked',
             {'src/texto/Rotinas.cpp': '#include "texto/Rotinas.h"\n#include "firebird/Query.h"\n'},
             'src/texto/Rotinas.cpp: #include "firebird/Query.h" reaches vardel_firebird, which vardel_texto does not link'),
            ('an include through a PRIVATE link of a linked library',
             {'src/app/Janela.cpp': '#include "app/Janela.h"\n#include "texto/Rotinas.h"\n'},
             'src/app/Janela.cpp: #include "texto/Rotinas.h" reaches vardel_texto, which vardel_app does not link'),
            ('a program including what its library keeps private',
             {'src/app/main.cpp': '#include "firebird/Query.h"\n'},
             'src/app/main.cpp: #include "firebird/Query.h" reaches vardel_firebird, which vardel does not link'),
            ('a cycle',
             {'src/base/CMakeLists.txt': BASE_TREE['src/base/CMakeLists.txt'] + 'target_link_libraries(vardel_base PRIVATE vardel_firebird)\n'},
             'the links make a cycle: vardel_firebird -> vardel_texto -> vardel_base -> vardel_firebird'),
            ('widgets outside a ui folder', {}, 'vardel_app (src/app) links Qt Widgets outside a ui/ folder'),
            ('a source in no library', {'src/texto/Solto.cpp': '\n'},
             'src/texto/Solto.cpp: belongs to no library'),
            ('a listed source that is not there', {'src/base/Errors.cpp': None},
             'src/base/Errors.cpp: listed by vardel_base, but there is no such file'),
        ]
        for what, changes, expected in cases:
            with self.subTest(what):
                code, out = run_check(changes)
                self.assertEqual(code, 1, out)
                self.assertIn(expected, out)


if __name__ == '__main__':
    unittest.main()
